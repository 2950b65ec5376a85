/*
 * Edits copies of up to three script trees (an action, a condition and a value) taken from slots
 * the caller owns, and shows them in a ScriptView placed 10 pixels in from the dialog's corner.
 * The constructor copies each filled slot and builds the view over those copies. cycle passes
 * input to the view and passes its dirtiness up to the dialog. ACCEPT moves each edited copy into
 * its slot, and every other button leaves the slots as they were. SAVE BMP asks for a path,
 * confirms before overwriting an existing file, and has the view write the picture.
 */
#include "editor/script/ScriptDialog.h"

#include "editor/script/ScriptView.h"
#include "editor/shell/Application.h"
#include "editor/ui/FileDialog.h"
#include "editor/ui/MessageDialog.h"
#include "foundation/file_saving.h"
#include "foundation/font_text.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/Value.h"

#include <string>

namespace qrv2 {

namespace {

// A null slot and an empty slot both give null; otherwise the copy is made by T's copy
// constructor.
template <class T>
std::unique_ptr<T> copy_of(std::unique_ptr<T>* slot)
{
    return slot && *slot ? std::make_unique<T>(**slot) : nullptr;
}

// Acts only when both the slot and the edited copy exist: the move-assignment destroys the
// caller's old tree and leaves edited null.
template <class T>
void hand_back(std::unique_ptr<T>* slot, std::unique_ptr<T>& edited)
{
    if (slot && edited) *slot = std::move(edited);
}

}  // namespace

ScriptDialog::ScriptDialog(int x, int y, int w, int h, std::unique_ptr<Action>* action_slot,
                           std::unique_ptr<Condition>* condition_slot,
                           std::unique_ptr<Value>* value_slot, Application* application,
                           ScriptContext context, TTF_Font* font)
    : Dialog(x, y, w, h, font), edited_action(copy_of(action_slot)), action_slot(action_slot),
      edited_condition(copy_of(condition_slot)), condition_slot(condition_slot),
      edited_value(copy_of(value_slot)), value_slot(value_slot), application(application),
      context(context)
{
    // The view works on the copies' raw pointers, so the copies must outlive it. Without an
    // application, every piece of context is null. The height leaves 60 pixels for the button row
    // at h - 20.
    view = std::make_unique<ScriptView>(
        10, 10, w - 20, h - 60, edited_action.get(), edited_condition.get(), edited_value.get(),
        application ? application->object_view.object_type : nullptr,
        application ? application->selection.room : nullptr,
        application ? application->selection.map : nullptr,
        application ? application->game.get() : nullptr,
        application ? application->interface_view.interface : nullptr, application, context, font);
    // Each button is as wide as its label's text plus 10 pixels, on one row 20 pixels above the
    // bottom.
    const struct {
        int id;
        const char* label;
        int x;
    } row[] = {{ACCEPT, "ACCEPT", 20}, {CANCEL, "CANCEL", 120}, {SAVE_BMP, "SAVE BMP", 320}};
    for (const auto& b : row)
        add_button(b.x, h - 20, text_width(b.label, font) + 10, 12, b.label, b.id);
}

ScriptDialog::~ScriptDialog()
{
    view.reset();  // before the trees it shows
}

bool ScriptDialog::cycle(int screen_x, int screen_y)
{
    // When the pane's own handling returns false, that result is passed on and the view gets no
    // input in that cycle.
    if (!Pane::cycle(screen_x, screen_y)) return false;
    // The view sits 10 pixels inside the dialog, the same offset draw_content uses.
    view->cycle(screen_x + 10, screen_y + 10);
    if (view->is_dirty()) mark_dirty();
    return true;
}

void ScriptDialog::draw_content(SDL_Surface* surface, int origin_x, int origin_y, int content_width,
                                int content_height)
{
    // A dark blue frame with a lighter face inset by one pixel. The face is shifted by the origin,
    // so it scrolls with the content.
    SDL_Rect all{0, 0, Uint16(surface->w), Uint16(surface->h)};
    SDL_FillRect(surface, &all, SDL_MapRGB(surface->format, 0, 0, 127));
    if (w > 2 && h > 2) {
        SDL_Rect face{Sint16(1 - origin_x), Sint16(1 - origin_y), Uint16(w - 2), Uint16(h - 2)};
        SDL_FillRect(surface, &face, SDL_MapRGB(surface->format, 0, 0, 255));
    }
    Pane::draw_content(surface, origin_x, origin_y, content_width, content_height);
    view->draw(surface, 10 - origin_x, 10 - origin_y, w - 20, h - 60);
}

bool ScriptDialog::button(int id)
{
    // CANCEL takes no action here, so its slots keep their trees. Every id, handled or not,
    // returns false.
    switch (id) {
    case ACCEPT:
        hand_back(action_slot, edited_action);
        hand_back(condition_slot, edited_condition);
        hand_back(value_slot, edited_value);
        break;
    case SAVE_BMP:
        save_picture();
        break;
    default:
        break;
    }
    return false;
}

void ScriptDialog::save_picture()
{
    // The chooser edits path in place and starts from the file pattern. An empty path after it
    // returns ends the save without writing anything.
    std::string path = "*.bmp";
    {
        FileDialog chooser(30, 30, 200, 200, "Save script image", "Save", &path, font);
        chooser.saving = true;
        chooser.run();
    }
    if (path.empty()) return;
    // A path that cannot be used is reported, an existing file needs confirmation, and any other
    // result goes straight to writing.
    const FoundAt found = found_at(path.c_str());
    if (found == FoundAt::other) {
        message_box("Cannot open file for saving");
        return;
    }
    if (found == FoundAt::file) {
        int answer = 0;
        MessageDialog ask(40, 40, 200, 50, "File already exist!", "Overwrite", &answer, font);
        ask.run();
        // Only answer 1 (Overwrite) continues; any other answer leaves the file alone.
        if (answer != 1) return;
    }
    if (!view->save_bmp(path.c_str())) message_box("Cannot open file for saving");
}

}  // namespace qrv2
