/*
 * Builds the application from a Game and runs its per-step logic. The constructor copies the
 * game's application variables, moves the eight settings found by name into integer fields and
 * deletes those variables, copies the state scripts and builds the GameInstance, which points back
 * here. step runs the current state's script in application scope and, while that script goes on,
 * the game's cycle. The variable accessors try the named fields, then "state" and the music
 * built-ins, and only then the first application variable of that name.
 */
#include "runtime/ApplicationInstance.h"

#include "model/records/Game.h"
#include "model/script/Action.h"
#include "model/script/ExecutionContext.h"
#include "model/script/Variable.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace qrv2 {
namespace {

// The game's settings, which the application keeps in fields instead of
// variables.
struct Setting {
    const char* name;
    int ApplicationInstance::*field;
};
// Read only by the constructor: a variable matching one of these names sets its field and leaves
// the variable list. "sfx_volume" is absent here, so a variable of that name stays in the list,
// yet get_variable and set_int_variable reach the field first.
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

// Linear search in table order; the first entry whose name the variable has wins.
const Setting* find_setting(const Variable& variable)
{
    for (const Setting& setting : settings)
        if (variable.has_name(setting.name)) return &setting;
    return nullptr;
}

bool is_name(const char* name, const char* builtin)
{
    return name && std::strcmp(name, builtin) == 0;
}

// The integer built-ins that stay readable and writable by name; "state",
// "music_volume" and "music_priority" act beyond their field and are
// handled on their own.
const Setting named_fields[] = {
    {"screen_x", &ApplicationInstance::screen_x},
    {"screen_y", &ApplicationInstance::screen_y},
    {"sfx_volume", &ApplicationInstance::sfx_volume},
};

// Returns a pointer into application, so callers both read and write through it; null for any
// other name.
int* named_field(ApplicationInstance& application, const char* name)
{
    for (const Setting& named : named_fields)
        if (is_name(name, named.name)) return &(application.*named.field);
    return nullptr;
}

constexpr int default_fps = 25;

}  // namespace

ApplicationInstance::ApplicationInstance(Game* definition, std::unique_ptr<InputDevices> devices)
    : input(devices ? std::move(devices) : sdl_input_devices()), input_states{&input}
{
    variables.assign(definition->application_variables);
    // Matches are collected here and removed after the walk, so the walk never follows the next
    // link of a node already removed; this list does not own them.
    List<Variable> taken{not_owning};
    for (ListNode<Variable>* node = variables.first(); node; node = node->next()) {
        Variable* variable = node->item();
        if (const Setting* setting = variable ? find_setting(*variable) : nullptr) {
            // Only the integer is wanted; the text and object outputs are not asked for.
            variable->get(&(this->*setting->field), nullptr, nullptr);
            taken.append(variable);
        }
    }
    while (Variable* variable = taken.pop_front()) {
        variables.remove_item(variable);
        delete variable;
    }

    // Null scripts keep their slot, so the index of each entry stays its state number.
    for (const std::unique_ptr<Action>& script : definition->state_scripts)
        state_scripts.push_back(script ? running_copy(*script) : nullptr);

    game = std::make_unique<GameInstance>(definition);
    game->application = this;
}

ApplicationInstance::~ApplicationInstance()
{
    // The game forgets its objects in this application while all of it is
    // still there.
    game.reset();
}

int ApplicationInstance::step_length() const
{
    // fps 30 gives 33 ms; fps 0 or 2000 falls back to 25 and gives 40 ms.
    int steps = fps >= 1 && fps <= 1000 ? fps : default_fps;
    return 1000 / steps;
}

bool ApplicationInstance::step(bool poll_input)
{
    if (poll_input) input.poll();

    bool go_on = true;
    int old_state = state;
    // An initial state beyond the scripts is a state without a script.
    Action* script = state >= 0 && state < state_count() ? state_scripts[state].get() : nullptr;
    if (!script) {
        // The game ends as it should, but not in silence: a state left
        // without a script is a mistake of the game's.
        std::fprintf(stderr, "The application state %d has no script: the game ends.\n", state);
        go_on = false;
    } else {
        ExecutionContext context;
        context.game = game.get();
        context.application = this;
        context.foreign_slot = &foreign;
        context.owner_scope = VariableScope::APPLICATION;
        context.input_states = input_states;
        context.input_count = input_count;
        // For example, a state 0 script that sets state to 1 and finishes keeps the run going,
        // with the game's cycle skipped this step.
        if (script->execute(context)) {
            // Finished without naming a successor: the game is over. With a
            // successor the game waits for the new state's first cycle.
            go_on = state != old_state;
        } else {
            game->cycle(input_states, input_count);
            go_on = !stop_requested;
        }
    }

    // Key presses and step texts last exactly one step, dropped after both script and game have
    // seen them; texts handed out by music_playing_text end here.
    for (int i = 0; i < input_count; ++i) input_states[i]->events.clear();
    step_texts.clear();
    ++cycles;
    return go_on;
}

bool ApplicationInstance::on_event(const SDL_Event& event)
{
    if (event.type == SDL_KEYDOWN) input_states[0]->events.append(new InputEvent(event.key.keysym));
    return true;
}

int ApplicationInstance::random(int min, int max) { return generator.irandom(min, max); }

bool ApplicationInstance::contains_object(const ObjectInstance* object) const
{
    return game->contains_object(object);
}

ValueType ApplicationInstance::get_variable(const char* name, int* int_out, const char** text_out,
                                            ObjectInstance** object_out)
{
    int value = 0;
    // Named fields come first, so they shadow any application variable of the same name.
    if (int* field = named_field(*this, name))
        value = *field;
    else if (is_name(name, "state"))
        value = state;
    else if (is_name(name, "music_volume"))
        value = music_volume();
    else if (is_name(name, "music_priority"))
        value = music_priority();
    else if (is_name(name, "music_playing")) {
        // The text may be null while no track plays; int_out is left untouched.
        const char* playing = music_playing_text();
        if (text_out) *text_out = playing;
        return ValueType::STRING;
    } else {
        // With duplicated names the first wins; later ones are unreachable by name.
        const Variable* variable = first_variable(variables, name);
        return variable ? variable->get(int_out, text_out, object_out) : ValueType::NONE;
    }
    if (int_out) *int_out = value;
    return ValueType::INTEGER;
}

void ApplicationInstance::set_int_variable(const char* name, int value)
{
    if (int* field = named_field(*this, name)) {
        *field = value;
    } else if (is_name(name, "state")) {
        // Out-of-range values are ignored; an accepted one restarts that state's script even when
        // it equals the current state.
        if (value < 0 || value >= state_count()) return;
        state = value;
        if (Action* script = state_scripts[value].get()) script->reset();
    } else if (is_name(name, "music_volume")) {
        set_music_volume(value);
    } else if (is_name(name, "music_priority")) {
        set_music_priority(value);
    } else if (Variable* variable = first_variable(variables, name)) {
        variable->set_int(value);
    }
}

void ApplicationInstance::set_string_variable(const char* name, const char* text)
{
    if (Variable* variable = first_variable(variables, name)) variable->set_string(text);
}

void ApplicationInstance::set_object_variable(const char* name, ObjectInstance* object)
{
    if (Variable* variable = first_variable(variables, name))
        variable->set_object(reference_to(object));
}

}  // namespace qrv2
