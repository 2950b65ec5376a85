/*
 * Shows the game's object types as a column of names under an OBJECTS: heading, with the current
 * type on a red bar. A left press on a name makes that type the one the OBJECT view edits, and a
 * right press opens a menu to rename, delete or duplicate it. Renames and additions re-sort the
 * list by name, so cycle walks a snapshot of the list and deletes only after the walk. row_top
 * places each row for hit tests and drawing, and content_size uses the same spacing.
 */
#include "editor/level/ObjectList.h"

#include "editor/level/level_helpers.h"
#include "editor/level/object_type_edits.h"
#include "editor/shell/Application.h"
#include "editor/ui/MenuDialog.h"
#include "editor/ui/TextDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/ObjectType.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

enum ButtonId { NEW_OBJECT = 1 };

// A type with a null name is shown and measured as empty text.
const char* name_of(const ObjectType& type) { return type.name ? type.name : ""; }

}  // namespace

ObjectList::ObjectList(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : Pane(x, y, w, h, font), app(app)
{
    add_button(0, 0, 100, 12, "NEW OBJECT", NEW_OBJECT);
}

int ObjectList::row_top(int i) const
{
    const int fh = TTF_FontHeight(font);
    // Rows start fh + 25 down, below the button and the heading, and lie fh + 2 apart; with fh =
    // 12, row 0 is at 37 and row 1 at 51.
    return fh + 25 + i * (fh + 2);
}

bool ObjectList::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    const bool left = is_fresh_press(mouse_left);
    // Nothing happens unless the left or right button was freshly pressed inside the view.
    if ((!left && !is_fresh_press(mouse_right)) || !is_mouse_in_view()) return true;
    const int fh = TTF_FontHeight(font);
    // Renames and copies sort the list during the walk: walk a snapshot.
    std::vector<ObjectType*> rows;
    for (auto* node = app->game->object_types.first(); node; node = node->next())
        rows.push_back(node->item());
    std::vector<ObjectType*> doomed;
    for (size_t i = 0; i < rows.size(); ++i) {
        ObjectType& type = *rows[i];
        const int top = row_top(int(i));
        // A hit needs the mouse on the row's line and within the name's drawn width, so the blank
        // space right of a name does nothing.
        if (mouse_y < top || mouse_y > top + fh || mouse_x < 0 ||
            mouse_x > text_width(name_of(type), font))
            continue;
        if (left) {
            app->object_view.object_type = &type;
            // Choosing a type also clears the chosen bitmap slot, since that slot number belonged
            // to the type chosen before.
            app->object_view.object_bitmap = -1;
            app->mark_all_dirty();
            continue;
        }
        int answer = 0;
        {
            MenuDialog menu(-1, -1, 0, 0, "Choose action:", "Edit name\nDelete\nDuplicate\n",
                            &answer, font);
            menu.run();
        }
        // Answers 1 to 3 follow the order of the menu's lines.
        if (answer == 1) {
            std::string name = name_of(type);
            int dx = 0, dy = 0;
            place_at_mouse(320, 60, &dx, &dy);
            TextDialog dialog(dx, dy, 320, 60, "Enter object name:", &name, 40, " ", font);
            dialog.run();
            rename_object_type(type, name);
            // A new name can move the type, so the list is sorted again.
            app->game->object_types.sort(ObjectType::name_less);
            mark_dirty();
        } else if (answer == 2) {
            // A deleted type stops being the view's current type first, so the view keeps no
            // pointer to it.
            if (app->object_view.object_type == &type) app->object_view.object_type = nullptr;
            doomed.push_back(&type);
            mark_dirty();
        } else if (answer == 3) {
            // The copy is built from this type and named from the base "object copy".
            add_type("object copy", [&](const char* name) { return new ObjectType(name, type); });
        }
    }
    // Deletion waits until the walk is over, because later snapshot rows are still read during it.
    for (ObjectType* type : doomed) app->delete_object(type);
    return true;
}

template <class Make>
void ObjectList::add_type(const char* base, Make make)
{
    List<ObjectType>& types = app->game->object_types;
    // The predicate reports whether any type already has a candidate name, so the new type gets a
    // name no other type has.
    const std::string name = first_free_name(base, [&](const char* candidate) {
        for (auto* node = types.first(); node; node = node->next())
            if (node->item()->has_name(candidate)) return true;
        return false;
    });
    types.append(make(name.c_str()));
    // Sorting after the append keeps the list ordered by name.
    types.sort(ObjectType::name_less);
    mark_dirty();
}

void ObjectList::content_size(int* width, int* height)
{
    Pane::content_size(width, height);
    const int fh = TTF_FontHeight(font);
    int n = 0;
    for (auto* node = app->game->object_types.first(); node; node = node->next(), ++n)
        *width = std::max(*width, text_width(name_of(*node->item()), font));
    *height = std::max(*height, fh + n * (fh + 2) + 25);
}

void ObjectList::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                              int content_height)
{
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    const int fh = TTF_FontHeight(font);
    draw_text("OBJECTS:", font, 255, 255, 255, cache, -origin_x, 17 - origin_y);
    int i = 0;
    for (auto* node = app->game->object_types.first(); node; node = node->next(), ++i) {
        const ObjectType& type = *node->item();
        const int top = row_top(i) - origin_y;
        // The current type gets a red bar as wide as its name; a name with no width draws no bar.
        if (&type == app->object_view.object_type) {
            const int width = text_width(name_of(type), font);
            if (width > 0) {
                SDL_Rect bar{Sint16(-origin_x), Sint16(top), Uint16(width), Uint16(fh)};
                SDL_FillRect(cache, &bar, 0xFF0000);
            }
        }
        draw_text(name_of(type), font, 255, 255, 255, cache, -origin_x, top);
    }
}

bool ObjectList::button(int id)
{
    if (id == NEW_OBJECT) add_type("new_object", [](const char* name) { return new ObjectType(name); });
    return true;
}

}  // namespace qrv2
