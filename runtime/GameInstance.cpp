#include "runtime/GameInstance.h"

#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/ObjectType.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/SoundRequest.h"

namespace qrv2 {

GameInstance::GameInstance(Game* game) : definition(game)
{
    variables.assign(definition->game_variables);
    if (definition->game_script) script = running_copy(*definition->game_script);
}

GameInstance::~GameInstance()
{
    characters.clear();
    script.reset();
    // One at a time, so that the objects deleted with each are forgotten by
    // what is still there and never by what is half gone.
    while (Viewport* viewport = viewports.pop_front()) delete viewport;
    while (MapInstance* map = maps.pop_front()) delete map;
    player_names.clear();
    variables.clear();
}

void GameInstance::forget_object(const ObjectInstance* object)
{
    for (ListNode<Viewport>* v = viewports.first(); v; v = v->next()) {
        InterfaceInstance* interface = v->item()->interface.get();
        if (!interface) continue;
        for (const List<ObjectInstance>& plane : interface->objects) {
            for (ListNode<ObjectInstance>* o = plane.first(); o; o = o->next()) {
                ObjectInstance* window = o->item();
                if (window->type->kind != ObjectKind::GWINDOW) continue;
                while (window->focus.remove_item(object)) {
                }
            }
        }
    }
    int index = characters.index_of(object);
    if (index >= 0) {
        characters.remove_at(index);
        free_text(player_names.get(index));
        player_names.remove_at(index);
    }
}

void GameInstance::forget_tree(const ObjectInstance* object)
{
    if (!object) return;
    forget_object(object);
    for (ListNode<ObjectInstance>* c = object->glued_children.first(); c; c = c->next())
        forget_tree(c->item());
    for (ListNode<ObjectInstance>* c = object->independent_children.first(); c; c = c->next())
        forget_tree(c->item());
}

void GameInstance::forget_planes(const List<ObjectInstance>* objects,
                                 const List<ObjectInstance>* admitted)
{
    for (const List<ObjectInstance>* planes : {objects, admitted})
        for (int p = 0; p < 16; ++p)
            for (ListNode<ObjectInstance>* n = planes[p].first(); n; n = n->next())
                forget_tree(n->item());
}

bool GameInstance::is_character(const ObjectInstance* object) const
{
    return characters.contains(object);
}

ObjectInstance* GameInstance::find_by_placement_id(int id) const
{
    for (ListNode<MapInstance>* m = maps.first(); m; m = m->next())
        if (ObjectInstance* object = m->item()->find_by_placement_id(id)) return object;
    return nullptr;
}

int GameInstance::cycle_count() const { return application ? application->cycles : 0; }

RandomGenerator& GameInstance::generator()
{
    return application ? application->generator : own_generator;
}

const RandomGenerator& GameInstance::generator() const
{
    return application ? application->generator : own_generator;
}

List<char>& GameInstance::step_texts()
{
    return application ? application->step_texts : own_step_texts;
}

}  // namespace qrv2
