/*
 * Implements object placements: taking ids from a game's counter, the "x y index" record with its
 * variables, drawing each object kind, measuring and text blocks. take_placement_id picks the game
 * from the arguments, the room's map or the interface. TEXT objects get their settings from
 * text_settings, which starts from the type's values and lays the placement's same-named variables
 * over them. text_bounds and draw_text share these settings and differ in where they get the
 * font's game: text_bounds from the room or interface, draw_text from its argument.
 */
#include "model/records/ObjectPlacement.h"

#include "foundation/SurfacePtr.h"
#include "foundation/drawing.h"
#include "foundation/text.h"
#include "foundation/text_block.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/record_lists.h"
#include "model/script/Variable.h"

#include <cstring>

namespace qrv2 {

namespace {

// A new id from the game the placement belongs to: the one named, else the
// game of its room's map or of its interface; -1 without any.
int take_placement_id(Game* game, const Room* room, const Interface* interface)
{
    // The order is the named game first, then the room's map's game, then the interface's game.
    if (!game && room && room->map) game = room->map->game;
    if (!game && interface) game = interface->game;
    return game ? game->take_placement_id() : -1;
}

// The TEXT settings of a placed object: the type's values with the
// placement's variables of the same names laid over them.
struct TextSettings {
    // Both point into the type or into a variable; the struct frees nothing.
    const char* font;
    const char* text;
    int size, spacing, max_w, frame, h_align, v_align;
    int frame_radius, frame_width, point_x, point_y;
    int r, g, b, a;
    int r1, g1, b1, a1;
    int r2, g2, b2, a2;
};

// Pairs a variable name with the int field it overrides, through a pointer to member.
struct IntSetting {
    const char* name;
    int TextSettings::*field;
};

// Names are matched exactly by has_name; each name appears once in the table.
const IntSetting int_settings[] = {
    {"text_size", &TextSettings::size},
    {"text_spacing", &TextSettings::spacing},
    {"text_max_w", &TextSettings::max_w},
    {"text_frame", &TextSettings::frame},
    {"text_h_align", &TextSettings::h_align},
    {"text_v_align", &TextSettings::v_align},
    {"text_frame_radius", &TextSettings::frame_radius},
    {"text_frame_width", &TextSettings::frame_width},
    {"text_frame_point_x", &TextSettings::point_x},
    {"text_frame_point_y", &TextSettings::point_y},
    {"text_r", &TextSettings::r},
    {"text_g", &TextSettings::g},
    {"text_b", &TextSettings::b},
    {"text_a", &TextSettings::a},
    {"text_frame_r1", &TextSettings::r1},
    {"text_frame_g1", &TextSettings::g1},
    {"text_frame_b1", &TextSettings::b1},
    {"text_frame_a1", &TextSettings::a1},
    {"text_frame_r2", &TextSettings::r2},
    {"text_frame_g2", &TextSettings::g2},
    {"text_frame_b2", &TextSettings::b2},
    {"text_frame_a2", &TextSettings::a2},
};

TextSettings text_settings(const ObjectType& type, const List<Variable>& variables)
{
    // Aggregate initialisation follows field order, so reordering TextSettings' fields would
    // silently swap values here.
    TextSettings s = {type.text_font,         type.text_text,         type.text_size,
                      type.text_spacing,      type.text_max_w,        type.text_frame,
                      type.text_h_align,      type.text_v_align,      type.text_frame_radius,
                      type.text_frame_width,  type.text_frame_point_x, type.text_frame_point_y,
                      type.text_r,            type.text_g,            type.text_b,
                      type.text_a,            type.text_frame_r1,     type.text_frame_g1,
                      type.text_frame_b1,     type.text_frame_a1,     type.text_frame_r2,
                      type.text_frame_g2,     type.text_frame_b2,     type.text_frame_a2};
    // Variables are visited in list order, so a later variable of the same name wins.
    for (ListNode<Variable>* node = variables.first(); node; node = node->next()) {
        const Variable* v = node->item();
        if (!v || !v->name()) continue;
        // Variable::get stores only through the out of its own type, so a
        // variable of the other type leaves the setting as it was.
        if (v->has_name("text_font")) {
            v->get(nullptr, &s.font, nullptr);
        } else if (v->has_name("text_text")) {
            v->get(nullptr, &s.text, nullptr);
        } else {
            // The first matching table entry is used and the search stops.
            for (const IntSetting& setting : int_settings) {
                if (v->has_name(setting.name)) {
                    v->get(&(s.*setting.field), nullptr, nullptr);
                    break;
                }
            }
        }
    }
    return s;
}

Font* settings_font(const TextSettings& s, Game* game)
{
    // Without a game or a font name no font is found, and null goes on to measuring and drawing.
    if (!game || !s.font) return nullptr;
    return game->get_font(s.font, s.size);
}

}  // namespace

// The id of -1 tells load that this placement still has to take one.
ObjectPlacement::ObjectPlacement() : id(-1) {}

ObjectPlacement::ObjectPlacement(int x, int y, ObjectType* type, Game* game, Room* room,
                                 Interface* interface)
    : id(take_placement_id(game, room, interface)),
      x(x),
      y(y),
      type(type),
      game(game),
      room(room),
      interface(interface)
{
}

// variables is left empty, so the copy starts without the source's variables.
ObjectPlacement::ObjectPlacement(const ObjectPlacement& other)
    : id(take_placement_id(other.game, other.room, other.interface)),
      x(other.x),
      y(other.y),
      type(other.type),
      game(other.game),
      room(other.room),
      interface(other.interface)
{
}

ObjectPlacement::~ObjectPlacement() = default;

bool ObjectPlacement::save(std::FILE* file, const Game* game) const
{
    // -1 is written when either game or type is missing.
    int index = (game && type) ? game->object_types.index_of(type) : -1;
    write_number_line(file, nullptr, {x, y, index});
    return save_variables(file, nullptr, variables);
}

bool ObjectPlacement::load(std::FILE* file, Game* game, Room* room, Interface* interface)
{
    int index;
    // An id is taken only on the first load; a later load keeps it. It is taken before the
    // numbers, so a failed read still uses one up.
    if (id == -1) id = take_placement_id(game, room, interface);
    if (!read_int(file, &x) || !read_int(file, &y) || !read_int(file, &index)) return false;
    // An index outside the list, the writer's -1 included, gives no type.
    type = game ? game->object_type_at(index) : nullptr;
    this->game = game;
    this->room = room;
    this->interface = interface;
    int count;
    // The variable count comes first, then that many variable records.
    return read_int(file, &count) && load_variables(file, count, variables);
}

void ObjectPlacement::hot_spot(int* hx, int* hy) const
{
    *hx = 0;
    *hy = 0;
    // Without a type the hot spot stays 0, 0.
    if (type) type->part_hot_spot(type->initial_frames, 0, 0, hx, hy);
}

void ObjectPlacement::draw(int ox, int oy, SDL_Surface* target) const
{
    if (!type) return;
    switch (type->kind) {
    case ObjectKind::TEXT:
        // The placement's own game member supplies the font here.
        draw_text(ox, oy, target, game);
        break;
    case ObjectKind::GWINDOW:
        type->draw_gwindow_placeholder(ox + x, oy + y, target, nullptr);
        break;
    case ObjectKind::MENU:
        type->draw_menu_placeholder(ox + x, oy + y, target, nullptr);
        break;
    default: {
        int hx, hy;
        hot_spot(&hx, &hy);
        // Other kinds stand at the position plus the hot spot, as in the other drawing methods.
        type->draw(ox + x + hx, oy + y + hy, type->initial_frames, nullptr, target, nullptr);
        break;
    }
    }
}

void ObjectPlacement::draw(SDL_Surface* target) const
{
    // In this overload a MENU is drawn through its parts, not as its placeholder.
    if (!type || type->kind == ObjectKind::TEXT || type->kind == ObjectKind::GWINDOW) return;
    int hx, hy;
    hot_spot(&hx, &hy);
    type->draw(x + hx, y + hy, type->initial_frames, nullptr, target, nullptr);
}

void ObjectPlacement::draw_scaled(int ox, int oy, SDL_Surface* target, float zoom) const
{
    if (!type) return;
    int hx, hy;
    hot_spot(&hx, &hy);
    // Example: zoom 2, ox 10, x 5, hx 3 gives px = 10 + 2 × 8 = 26; the cast truncates toward
    // zero.
    int px = static_cast<int>(ox + zoom * (x + hx));
    int py = static_cast<int>(oy + zoom * (y + hy));
    type->draw_rotated(px, py, type->initial_frames, nullptr, target, nullptr, zoom, 0.0f);
}

void ObjectPlacement::draw_collision(int ox, int oy, SDL_Surface* target) const
{
    if (!type) return;
    int hx, hy;
    hot_spot(&hx, &hy);
    type->draw_collision(ox + x + hx, oy + y + hy, type->initial_frames, target, nullptr);
}

int ObjectPlacement::width() const { return type ? type->width(type->initial_frames) : 0; }

int ObjectPlacement::height() const { return type ? type->height(type->initial_frames) : 0; }

void ObjectPlacement::gwindow_bounds(int* x0, int* y0, int* x1, int* y1) const
{
    *x0 = *x1 = x;
    *y0 = *y1 = y;
    if (type) type->gwindow_bounds(x, y, x0, y0, x1, y1);
}

void ObjectPlacement::menu_bounds(int* x0, int* y0, int* x1, int* y1) const
{
    *x0 = *x1 = x;
    *y0 = *y1 = y;
    if (type) type->menu_bounds(x, y, x0, y0, x1, y1);
}

void ObjectPlacement::text_bounds(int* x0, int* y0, int* x1, int* y1) const
{
    *x0 = *x1 = x;
    *y0 = *y1 = y;
    if (!type) return;
    TextSettings s = text_settings(*type, variables);
    // The font's game comes from the room's map or the interface here, not from the game member
    // used by draw.
    Game* owner = nullptr;
    if (room && room->map) owner = room->map->game;
    else if (interface) owner = interface->game;
    SDL_Rect box = {0, 0, 0, 0};
    // The measured box is relative to the placement: x 100 with box.x -5 and box.w 40 gives x0 95
    // and x1 135.
    measure_text_block(&box, settings_font(s, owner), s.text, s.spacing, s.max_w, s.frame,
                       s.h_align, s.v_align, s.frame_radius, s.frame_width, s.point_x, s.point_y);
    *x0 = x + box.x;
    *y0 = y + box.y;
    *x1 = x + box.x + box.w;
    *y1 = y + box.y + box.h;
}

void ObjectPlacement::draw_text(int ox, int oy, SDL_Surface* target, Game* game) const
{
    if (!type) return;
    TextSettings s = text_settings(*type, variables);
    SDL_Rect offset = {0, 0, 0, 0};
    // SurfacePtr holds the rendered block, so it is released on every return path.
    SurfacePtr block(draw_text_block(&offset, settings_font(s, game), s.text, s.spacing, s.max_w,
                                     s.frame, s.h_align, s.v_align, s.frame_radius, s.frame_width,
                                     s.point_x, s.point_y, s.r, s.g, s.b, s.a, s.r1, s.g1, s.b1,
                                     s.a1, s.r2, s.g2, s.b2, s.a2));
    // No block means nothing is drawn.
    if (!block) return;
    SDL_Rect at;
    at.x = static_cast<Sint16>(x + ox + offset.x);
    at.y = static_cast<Sint16>(y + oy + offset.y);
    const ObjectType& t = *type;
    // dm_factor is read as a percentage: 50 gives strength 0.5.
    float strength = t.dm_factor / 100.0f;
    switch (t.dm_drawing_mode) {
    // Modes 0 and 3 blit the block without tinting.
    case 0:
    case 3:
        SDL_BlitSurface(block.get(), nullptr, target, &at);
        break;
    case 1:
    case 2: {
        // Tinting works on a display-format copy with alpha; if the conversion fails, nothing is
        // drawn.
        SurfacePtr copy(SDL_DisplayFormatAlpha(block.get()));
        if (!copy) return;
        if (t.dm_drawing_mode == 1)
            surface_tint(copy.get(), strength, t.dm_color1_r, t.dm_color1_g, t.dm_color1_b,
                         t.dm_color1_a, nullptr);
        else
            surface_bicolor(copy.get(), strength, t.dm_color1_r, t.dm_color1_g, t.dm_color1_b,
                            t.dm_color1_a, t.dm_color2_r, t.dm_color2_g, t.dm_color2_b,
                            t.dm_color2_a, nullptr);
        SDL_BlitSurface(copy.get(), nullptr, target, &at);
        break;
    }
    // Any other drawing mode draws nothing.
    default:
        break;
    }
}

}  // namespace qrv2
