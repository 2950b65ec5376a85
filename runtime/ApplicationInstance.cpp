#include "runtime/ApplicationInstance.h"

#include "model/records/Game.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/GameInstance.h"


namespace qrv2 {
namespace {

// The game's settings, which the application keeps in fields instead of
// variables.
struct Setting {
    const char* name;
    int ApplicationInstance::*field;
};
const Setting settings[] = {
    {"screen_x", &ApplicationInstance::screen_x},
    {"screen_y", &ApplicationInstance::screen_y},
    {"fps", &ApplicationInstance::fps},
    {"hw_render", &ApplicationInstance::hw_render},
    {"player_plane", &ApplicationInstance::player_plane},
    {"sfx_atenuation_min", &ApplicationInstance::sfx_atenuation_min},
    {"sfx_atenuation_max", &ApplicationInstance::sfx_atenuation_max},
    {"state", &ApplicationInstance::state},
};

const Setting* find_setting(const Variable& variable)
{
    for (const Setting& setting : settings)
        if (variable.has_name(setting.name)) return &setting;
    return nullptr;
}

}  // namespace

ApplicationInstance::ApplicationInstance(Game* definition) : input_states{&input}
{
    variables.assign(definition->application_variables);
    List<Variable> taken{not_owning};
    for (ListNode<Variable>* node = variables.first(); node; node = node->next()) {
        Variable* variable = node->item();
        if (const Setting* setting = variable ? find_setting(*variable) : nullptr) {
            variable->get(&(this->*setting->field), nullptr, nullptr);
            taken.append(variable);
        }
    }
    while (Variable* variable = taken.pop_front()) {
        variables.remove_item(variable);
        delete variable;
    }

    for (const std::unique_ptr<Action>& script : definition->state_scripts)
        state_scripts.push_back(script ? running_copy(*script) : nullptr);

    game = std::make_unique<GameInstance>(definition);
    game->application = this;
}

ApplicationInstance::~ApplicationInstance() = default;

}  // namespace qrv2
