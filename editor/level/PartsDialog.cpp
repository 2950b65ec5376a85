/*
 * Edits an object type's parts on copies: each part has a bitmap slot, a parent, a link on each
 * side and a precedence, and ACCEPT writes the first part_count of each into the type. cycle
 * computes the preview's size and origin from each part's bitmap around that bitmap's hot spot 0,
 * and it takes the pulse of the selected part. draw_content then paints the parts in
 * drawing_order, at the places part_position finds by walking the parent links up to part 0. The
 * TILE button and a press on the precedence row run nested BitmapDialog and NumberDialog loops
 * that write straight into the copies. Zoomed pictures are kept per slot in zoomed.
 */
#include "editor/level/PartsDialog.h"

#include "editor/shell/BitmapDialog.h"
#include "editor/ui/NumberDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/clock.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"
#include "runtime/sdl_start.h"

#include <algorithm>
#include <string>

namespace qrv2 {
namespace {

// The ids that add_button registers and that button switches over.
enum ButtonId {
    ACCEPT = 1,
    CANCEL = 2,
    VIEW = 3,
    TILE = 4,
    ADD = 5,
    REMOVE = 6,
    PREVIOUS_PART = 7,
    NEXT_PART = 8,
    PARENT_DOWN = 9,
    PARENT_UP = 10,
    LA_DOWN = 11,
    LA_UP = 12,
    LB_DOWN = 13,
    LB_UP = 14,
};

// The selected part's shade at ms: towards white and back, 0 to 100 percent
// and again every 1024 ms.
int pulse_shade(Uint32 ms)
{
    // Half-milliseconds modulo 512 rise from 0 to 255 and are then folded back down. At 600 ms
    // this gives 300, folded to 212, and 212 * 100 / 256 = 82 percent.
    int g = int((ms / 2) % 512);
    if (g >= 256) g = 512 - g;
    return g * 100 / 256;
}

}  // namespace

PartsDialog::PartsDialog(int x, int y, int w, int h, ObjectType* object_type, int zoom,
                         TTF_Font* font)
    : Dialog(x, y, w, h, font), object_type(object_type),
      part_count(std::min(std::max(object_type->part_count, 1), max_parts)), zoom(zoom)
{
    // A type with no parts still gets one part, whose entries stay zero; only the parts the type
    // has are copied.
    for (int i = 0; i < part_count && i < object_type->part_count; ++i) {
        const size_t p = size_t(i);
        bitmap[i] = object_type->initial_frames[i];
        parent[i] = object_type->parents[p];
        link_a[i] = object_type->parent_hot_spots[p];
        link_b[i] = object_type->own_hot_spots[p];
        precedence[i] = object_type->precedences[i];
    }
    // Each button's label, id and place.
    struct ButtonPlace {
        const char* label;
        int id, bx, by;
    };
    const ButtonPlace buttons[] = {
        {"ACCEPT", ACCEPT, 20, 10},     {"CANCEL", CANCEL, 20, 30},
        {"VIEW", VIEW, 20, 50},         {"TILE", TILE, 20, 70},
        {"+", ADD, 10, 100},            {"-", REMOVE, 30, 100},
        {"<", PREVIOUS_PART, 10, 120},  {">", NEXT_PART, 30, 120},
        {"<", PARENT_DOWN, 10, 160},    {">", PARENT_UP, 30, 160},
        {"<", LA_DOWN, 10, 180},        {">", LA_UP, 30, 180},
        {"<", LB_DOWN, 10, 200},        {">", LB_UP, 30, 200},
    };
    // Each button is its label's width plus 10 pixels wide and 12 high.
    for (const ButtonPlace& b : buttons) add_button(b.bx, b.by, text_width(b.label, font) + 10, 12, b.label, b.id);
}

bool PartsDialog::button(int id)
{
    // Every stepper below edits the selected part.
    const int s = selected_part;
    switch (id) {
    case ACCEPT: {
        ObjectType& t = *object_type;
        // assign replaces each vector's contents with exactly part_count entries, so entries past
        // the new count are dropped.
        t.parents.assign(parent, parent + part_count);
        t.parent_hot_spots.assign(link_a, link_a + part_count);
        t.own_hot_spots.assign(link_b, link_b + part_count);
        for (int i = 0; i < part_count; ++i) {
            t.initial_frames[i] = bitmap[i];
            t.precedences[i] = precedence[i];
        }
        t.part_count = part_count;
        return false;
    }
    case CANCEL: return false;
    case VIEW: view_bitmaps = !view_bitmaps; break;
    case TILE: choose_tile(); break;
    case ADD:
        if (part_count < max_parts) {
            // A new part shows slot 0, hangs on part 0 by hot spot 0 at both ends, and has
            // precedence 0.
            bitmap[part_count] = parent[part_count] = link_a[part_count] = link_b[part_count] = 0;
            precedence[part_count] = 0;
            ++part_count;
        }
        break;
    case REMOVE:
        // The selection may now name the removed part; the steppers and the
        // preview read its entries, which stay in the arrays.
        if (part_count > 1) --part_count;
        break;
    // The selection is clamped to 0 at the low end and to the last part at the high end.
    case PREVIOUS_PART: selected_part = std::max(s - 1, 0); break;
    case NEXT_PART: selected_part = std::min(s + 1, part_count - 1); break;
    case PARENT_DOWN: if (parent[s] > 0) --parent[s]; break;
    case PARENT_UP: if (parent[s] < part_count - 1) ++parent[s]; break;
    case LA_DOWN: if (link_a[s] > 0) --link_a[s]; break;
    // The link indexes step between 0 and 15; a link past the bitmap's hot spots moves nothing in
    // part_position.
    case LA_UP: if (link_a[s] < 15) ++link_a[s]; break;
    case LB_DOWN: if (link_b[s] > 0) --link_b[s]; break;
    case LB_UP: if (link_b[s] < 15) ++link_b[s]; break;
    default: break;
    }
    mark_dirty();
    return true;
}

void PartsDialog::choose_tile()
{
    const ProgramSettings& screen = *display_state().settings;
    // The 140 by 200 chooser is centred horizontally on the mouse and kept on the screen, and it
    // is pulled up so it does not run past the bottom.
    int bx = std::max(std::min(current_mouse.x - 70, screen.screen_width - 140), 0);
    int by = std::min(current_mouse.y, screen.screen_height - 200);
    // A result still at -2 after the chooser's loop leaves the part's slot unchanged.
    int result = -2;
    BitmapDialog chooser(bx, by, 140, 200, object_type, &result, font);
    chooser.run();
    if (result != -2) bitmap[selected_part] = result;
}

void PartsDialog::slot_size(int slot, int* sw, int* sh) const
{
    *sw = *sh = 0;
    // has_picture guards the index before frame_tiles is read.
    if (!object_type->has_picture(slot)) return;
    const Tile* tile = object_type->frame_tiles[size_t(slot)];
    *sw = tile->width();
    *sh = tile->height();
}

int PartsDialog::hot_spots_of(int slot) const
{
    // The type's count is capped at ObjectType::MAX_HOT_SPOTS.
    return object_type->has_frame(slot)
               ? std::min(object_type->hot_spot_count[size_t(slot)], ObjectType::MAX_HOT_SPOTS)
               : 0;
}

void PartsDialog::hot_spot(int slot, int k, int* hx, int* hy) const
{
    *hx = *hy = 0;
    // A k the slot lacks leaves 0, 0.
    if (k < 0 || k >= hot_spots_of(slot)) return;
    *hx = object_type->hot_spot_x[size_t(slot)][size_t(k)];
    *hy = object_type->hot_spot_y[size_t(slot)][size_t(k)];
}

bool PartsDialog::cycle(int screen_x, int screen_y)
{
    if (!Pane::cycle(screen_x, screen_y)) return false;
    pulse = pulse_shade(ui_ticks());
    // The dialog is marked dirty only when the pulse can be seen, so the outline view does not
    // repaint at every step.
    if (is_pulsing() && pulse != drawn_pulse) mark_dirty();
    // The bounds take each part's bitmap around its own hot spot 0 and
    // leave the links out.
    int left = 0, top = 0, right = 0, bottom = 0;
    // The bounds start at 0, which keeps the origin inside them. At zoom 2, a 10 by 8 bitmap with
    // hot spot 0 at 3, 4 gives left -6, top -8, right 14 and bottom 8.
    for (int i = 0; i < part_count; ++i) {
        const int b = std::max(bitmap[i], 0);
        int bw = 0, bh = 0, hx = 0, hy = 0;
        slot_size(b, &bw, &bh);
        hot_spot(b, 0, &hx, &hy);
        left = std::min(left, -hx * zoom);
        top = std::min(top, -hy * zoom);
        right = std::max(right, (bw - hx) * zoom);
        bottom = std::max(bottom, (bh - hy) * zoom);
    }
    // This adds a margin of 16 * zoom on each side.
    preview_width = right + 32 * zoom - left;
    preview_height = bottom + 32 * zoom - top;
    // The black area starts at content pixel (96, 8). The origin sits past its left margin and 16
    // pixels below its top; with zoom 2 and left -6, origin_x = 32 + 6 + 96 = 134.
    const int origin_x = 16 * zoom - left + 96, origin_y = 24 - top;
    // A moved origin shifts every part, so the dialog repaints.
    if (origin_x != preview_origin_x || origin_y != preview_origin_y) mark_dirty();
    preview_origin_x = origin_x;
    preview_origin_y = origin_y;

    // The box that reacts to presses covers the "PREC:" label and a six-digit value on the row at
    // y 224.
    if (is_fresh_press(mouse_left) && mouse_x >= 10 &&
        mouse_x <= 60 + text_width("999999", font) && mouse_y >= 224 &&
        mouse_y <= 224 + TTF_FontHeight(font))
        edit_precedence();
    return true;
}

bool PartsDialog::is_pulsing() const
{
    const int s = selected_part;
    // The s < part_count check is needed because the selection can outlast a REMOVE.
    return view_bitmaps && s < part_count && bitmap[s] >= 0 && object_type->has_picture(bitmap[s]);
}

void PartsDialog::edit_precedence()
{
    // The 140 by 60 entry sits near the mouse, kept inside the dialog's own rectangle.
    int ex = std::max(std::min(current_mouse.x - 110, x + w - 140), 0);
    int ey = std::min(current_mouse.y, y + h - 60);
    NumberDialog entry(ex, ey, 140, 60, "Enter precedence:", &precedence[selected_part], 6, font);
    entry.run();
    mark_dirty();
}

SDL_Surface* PartsDialog::zoomed_picture(int slot)
{
    // operator[] makes an empty entry on a slot's first use. The picture is rebuilt whenever it is
    // missing or was made at another zoom.
    ZoomedPicture& kept = zoomed[slot];
    if (!kept.picture || kept.zoom != zoom) {
        kept.picture = object_type->frame_tiles[size_t(slot)]->transformed_picture(float(zoom), 0.0f);
        kept.zoom = zoom;
    }
    return kept.picture.get();
}

void PartsDialog::content_size(int* width, int* height)
{
    *width = std::max(w, preview_width + 96);
    *height = std::max(h, preview_height + 8);
}

int PartsDialog::drawing_order(int order[max_parts]) const
{
    if (part_count < 2) {
        order[0] = 0;
        return 1;
    }
    for (int i = 0; i < part_count; ++i) order[i] = i;
    // Parts are swapped only when the later one's precedence is strictly lower, so equal
    // precedences keep part order. Precedences {2, 0, 2} give the order 1, 0, 2.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < part_count; ++i)
            if (precedence[order[i + 1]] < precedence[order[i]]) {
                std::swap(order[i], order[i + 1]);
                swapped = true;
            }
    }
    return part_count;
}

void PartsDialog::part_position(int s, int* px, int* py) const
{
    int x0 = preview_origin_x, y0 = preview_origin_y;
    int c = s;
    // Each step moves the point by the parent's LA hot spot and back by the part's own LB hot
    // spot, so LB lands on LA. The walk takes at most part_count steps.
    for (int step = 0; step < part_count && c != 0; ++step) {
        // A parent outside the parts ends the walk, as the root does.
        const int q = parent[c];
        if (q < 0 || q >= max_parts) break;
        int hx = 0, hy = 0;
        // A link the bitmap lacks adds nothing on its side.
        if (link_a[c] < hot_spots_of(bitmap[q])) {
            hot_spot(bitmap[q], link_a[c], &hx, &hy);
            x0 += hx * zoom;
            y0 += hy * zoom;
        }
        if (link_b[c] < hot_spots_of(bitmap[c])) {
            hot_spot(bitmap[c], link_b[c], &hx, &hy);
            x0 -= hx * zoom;
            y0 -= hy * zoom;
        }
        c = q;
    }
    *px = x0;
    *py = y0;
}

void PartsDialog::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int width,
                               int height)
{
    draw_frame_and_buttons(cache, origin_x, origin_y, width, height, nullptr);
    auto text = [&](const std::string& s, int tx, int ty) {
        draw_text(s.c_str(), font, 255, 255, 255, cache, tx - origin_x, ty - origin_y);
    };
    const int s = selected_part;
    text(std::to_string(part_count), 60, 104);
    text(std::to_string(s), 60, 124);
    text("PART LA LB", 60, 144);
    text(std::to_string(parent[s]), 60, 164);
    text(std::to_string(link_a[s]), 60, 184);
    text(std::to_string(link_b[s]), 60, 204);
    text("PREC:", 10, 224);
    text(std::to_string(precedence[s]), 60, 224);

    // The area is cleared to black under the parts.
    if (preview_width > 0 && preview_height > 0) {
        SDL_Rect area{Sint16(96 - origin_x), Sint16(8 - origin_y), Uint16(preview_width),
                      Uint16(preview_height)};
        SDL_FillRect(cache, &area, 0);
    }
    // drawn_pulse is recorded here so that cycle can tell when the shade on screen has gone stale.
    drawn_pulse = pulse;
    int root_hx = 0, root_hy = 0;
    hot_spot(0, 0, &root_hx, &root_hy);

    int order[max_parts];
    const int drawn = drawing_order(order);
    for (int n = 0; n < drawn; ++n) {
        const int p = order[n];
        // The selected part is drawn in red and every other part in white.
        const Uint32 colour = p == s ? 0xFF0000 : 0xFFFFFFFF;
        const int shade = p == s ? pulse : 0;
        int px = 0, py = 0;
        part_position(p, &px, &py);
        // Each bitmap's corner sits up and to the left of the cross by slot 0's hot spot 0, scaled
        // by the zoom.
        const int corner_x = px - root_hx * zoom - origin_x;
        const int corner_y = py - root_hy * zoom - origin_y;
        if (view_bitmaps) {
            // Only the selected part gets a nonzero shade.
            if (bitmap[p] >= 0 && object_type->has_picture(bitmap[p]))
                Tile::draw_shaded_transformed(zoomed_picture(bitmap[p]), corner_x, corner_y, cache, shade,
                                              255, 255, 255, -1);
        } else {
            int bw = 0, bh = 0;
            // In the outline view a negative slot is measured as slot 0.
            slot_size(std::max(bitmap[p], 0), &bw, &bh);
            if (bw > 0 && bh > 0) draw_rect(cache, corner_x, corner_y, bw * zoom, bh * zoom, colour);
        }
        px -= origin_x;
        py -= origin_y;
        // The two diagonals form a 3 by 3 cross at the part's position.
        draw_line(cache, px - 1, py - 1, px + 1, py + 1, colour);
        draw_line(cache, px - 1, py + 1, px + 1, py - 1, colour);
    }
}

}  // namespace qrv2
