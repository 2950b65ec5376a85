/*
 * Implements the sample picker: the constructor copies each sample's name, with a null name as an
 * empty one, into names and lays a ListBox over them; cycle and draw_content forward to the list
 * box, and button writes the caller's result.
 */
#include "editor/shell/SampleDialog.h"

#include "editor/shell/Application.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Sample.h"

namespace qrv2 {
namespace {

enum ButtonId { ACCEPT = 1, CANCEL = 2 };

}  // namespace

SampleDialog::SampleDialog(int x, int y, int w, int h, Application* app, Sample** result,
                           TTF_Font* font)
    : Dialog(x, y, w, h, font), result(result), app(app)
{
    // ACCEPT spans x 20 to its text width plus 30; CANCEL starts 20 pixels further right.
    add_button(20, h - 20, text_width("ACCEPT", font) + 10, 12, "ACCEPT", ACCEPT);
    add_button(text_width("ACCEPT", font) + 50, h - 20, text_width("CANCEL", font) + 10, 12,
               "CANCEL", CANCEL);
    for (auto* node = app->game->samples.first(); node; node = node->next())
        names.append(copy_text(node->item()->name ? node->item()->name : ""));
    list_box = std::make_unique<ListBox>(10, 10, w - 20, h - 40, &names, font);
}

bool SampleDialog::cycle(int screen_x, int screen_y)
{
    // A false from Pane::cycle ends the dialog; the list box gets screen coordinates shifted by
    // its own 10, 10 position.
    if (!Pane::cycle(screen_x, screen_y)) return false;
    list_box->cycle(screen_x + 10, screen_y + 10);
    if (list_box->is_dirty()) mark_dirty();
    return true;
}

void SampleDialog::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int width,
                                int height)
{
    draw_frame_and_buttons(cache, origin_x, origin_y, width, height, nullptr);
    // Only when width - 95 and height - 60 are positive, since smaller sizes would wrap in Uint16.
    if (width > 95 && height > 60) {
        SDL_Rect area{Sint16(85 - origin_x), Sint16(10 - origin_y), Uint16(width - 95),
                      Uint16(height - 60)};
        SDL_FillRect(cache, &area, 0);
        list_box->draw(cache, 10 - origin_x, 10 - origin_y, width - 95, height - 60);
    }
}

bool SampleDialog::button(int id)
{
    if (id == ACCEPT) {
        // Every sample bearing the chosen name is assigned in turn, so the last of that name in
        // the list is kept.
        if (const char* chosen = list_box->selected_text())
            for (auto* node = app->game->samples.first(); node; node = node->next())
                if (node->item()->has_name(chosen)) *result = node->item();
    } else if (id == CANCEL) {
        *result = nullptr;
    }
    // Every id closes the dialog.
    return false;
}

}  // namespace qrv2
