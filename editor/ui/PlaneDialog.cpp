/*
 * Lets the user mark planes in a check list of "Plane 0" onward, drawn and cycled at 10,10 inside
 * the dialog beside an accept and a CANCEL button. CANCEL destroys the list, so is_marked then
 * answers false for every plane.
 */
#include "editor/ui/PlaneDialog.h"

#include "foundation/text.h"

#include <string>

namespace qrv2 {

namespace {

constexpr int accept_id = 1;
constexpr int cancel_id = 2;

}  // namespace

PlaneDialog::PlaneDialog(int x, int y, int w, int h, int planes, const char* accept_label,
                         TTF_Font* font)
    : Dialog(x, y, w, h, font)
{
    add_button(20, h - 40, 80, 12, accept_label, accept_id);
    add_button(20, h - 20, 80, 12, "CANCEL", cancel_id);
    for (int plane = 0; plane < planes; ++plane)
        plane_names.append(copy_text(("Plane " + std::to_string(plane)).c_str()));
    check_list = std::make_unique<CheckListBox>(10, 10, 100, h - 60, &plane_names, font);
}

bool PlaneDialog::cycle(int screen_x, int screen_y)
{
    bool open = Dialog::cycle(screen_x, screen_y);
    if (check_list) {
        // The list works in its own coordinates, so the dialog's screen position is shifted by the
        // same 10,10 it was built at.
        check_list->cycle(screen_x + 10, screen_y + 10);
        if (check_list->is_dirty()) mark_dirty();
    }
    return open;
}

void PlaneDialog::draw_content(SDL_Surface* surface, int origin_x, int origin_y,
                               int content_width, int content_height)
{
    draw_frame_and_buttons(surface, origin_x, origin_y, content_width, content_height, nullptr);
    if (check_list) check_list->draw(surface, 10 - origin_x, 10 - origin_y, 100, h - 60);
}

bool PlaneDialog::button(int id)
{
    if (id == cancel_id) check_list.reset();
    // Returns false for both of this dialog's ids and true for any other.
    return id != accept_id && id != cancel_id;
}

bool PlaneDialog::is_marked(int plane) const
{
    return check_list && check_list->is_marked_at(plane);
}

}  // namespace qrv2
