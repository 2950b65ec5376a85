/*
 * Implements the title bars: the constructor lays out QUIT or BACK, LOAD and SAVE, plus the two
 * editor buttons on the GAME, MAP and ROOM bars, and the caption fills the rest of the bar. button
 * sends each id to back, open_editor, load or save. The view changes rewrite the Application's
 * view and selection fields and then mark every pane dirty. LOAD and SAVE ask for a path with a
 * FileDialog, go through the game_file functions and report each problem in a MessageDialog.
 */
#include "editor/shell/TitleBar.h"

#include "editor/shell/Application.h"
#include "editor/ui/FileDialog.h"
#include "editor/ui/MessageDialog.h"
#include "foundation/drawing.h"
#include "foundation/file_saving.h"
#include "foundation/font_text.h"
#include "foundation/paths.h"
#include "model/records/Game.h"
#include "model/records/game_file.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace qrv2 {
namespace {

enum ButtonId { QUIT_OR_BACK = 1, LOAD = 2, SAVE = 3, OBJECT_EDITOR = 4, INTERFACE_EDITOR = 5 };

const char* caption(ViewMode view)
{
    // Indexed by int(view), so the captions must stay in ViewMode's order, view_count of them.
    static const char* const captions[view_count] = {
        "Quorvale 2 - EDITOR / GAME VIEW",    "Quorvale 2 - EDITOR / MAP VIEW",
        "Quorvale 2 - EDITOR / ROOM VIEW",    "Quorvale 2 - EDITOR / OBJECT VIEW",
        "Quorvale 2 - EDITOR / GRABBER VIEW", "Quorvale 2 - EDITOR / INTERFACE VIEW"};
    return captions[int(view)];
}

bool has_editor_buttons(ViewMode view)
{
    return view == ViewMode::GAME || view == ViewMode::MAP || view == ViewMode::ROOM;
}

// The caption begins where the last button ends: 288 + 128 = 416 with the editor buttons, 3 × 64 =
// 192 without.
int caption_x(ViewMode view) { return has_editor_buttons(view) ? 416 : 192; }

// The file chooser's answer; empty is no choice.
bool ask_path(const char* title, const char* accept, bool saving, std::string* path,
              TTF_Font* font)
{
    *path = "*.qv2";
    // The chooser writes its answer over path, which starts as the *.qv2 pattern; saving is set
    // before run.
    FileDialog dialog(30, 30, 200, 200, title, accept, path, font);
    dialog.saving = saving;
    dialog.run();
    return !path->empty();
}

}  // namespace

TitleBar::TitleBar(int x, int y, int w, int h, Application* app, TTF_Font* font, ViewMode view)
    : Pane(x, y, w, h, font), app(app), bar_view(view)
{
    // Buttons sit side by side at the top of the bar, 64 pixels wide except the two editor
    // buttons.
    add_button(0, 0, 64, 16, view == ViewMode::GAME ? "QUIT" : "BACK", QUIT_OR_BACK);
    add_button(64, 0, 64, 16, "LOAD", LOAD);
    add_button(128, 0, 64, 16, "SAVE", SAVE);
    if (has_editor_buttons(view)) {
        add_button(192, 0, 96, 16, "OBJECT EDITOR", OBJECT_EDITOR);
        add_button(288, 0, 128, 16, "INTERFACE EDITOR", INTERFACE_EDITOR);
    }
}

void TitleBar::content_size(int* width, int* height)
{
    *width = w;
    *height = h;
}

void TitleBar::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                            int content_height)
{
    // The base draws the buttons first; the caption is drawn over the free part as an unpressed
    // button from start to the right edge.
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    const int start = caption_x(bar_view);
    qrv2::draw_button(cache, start - origin_x, -origin_y, content_width - start, 16,
                      caption(bar_view), font, false);
}

bool TitleBar::button(int id)
{
    switch (id) {
    case QUIT_OR_BACK:
        // Only the GAME bar's first button gives false; on every other bar it is BACK and the bar
        // stays open.
        if (bar_view == ViewMode::GAME) return false;
        back();
        break;
    case LOAD:
        load();
        break;
    case SAVE:
        save();
        break;
    case OBJECT_EDITOR:
        // The editor ids are added only on GAME, MAP and ROOM bars; the check keeps that rule here
        // too.
        if (has_editor_buttons(bar_view)) open_editor(ViewMode::OBJECT);
        break;
    case INTERFACE_EDITOR:
        if (has_editor_buttons(bar_view)) open_editor(ViewMode::INTERFACE);
        break;
    default:
        break;
    }
    return true;
}

void TitleBar::back()
{
    Application& a = *app;
    // MAP and ROOM step back one level, GRABBER goes back to OBJECT, and OBJECT and INTERFACE
    // return to the view that open_editor stored in selection.return_view.
    switch (bar_view) {
    case ViewMode::MAP:
        a.view = ViewMode::GAME;
        a.map_view.room_to_place = nullptr;
        break;
    case ViewMode::ROOM:
        a.view = ViewMode::MAP;
        a.map_view.room_to_place = nullptr;
        break;
    case ViewMode::OBJECT:
        a.view = a.selection.return_view;
        // Leaving OBJECT leaves no object type chosen and no type or tile in the ROOM palette.
        a.map_view.room_to_place = nullptr;
        a.room_view.room_editing.palette_type = nullptr;
        a.room_view.room_editing.palette_tile = nullptr;
        a.object_view.object_type = nullptr;
        break;
    case ViewMode::GRABBER:
        a.view = ViewMode::OBJECT;
        a.object_view.object_type = nullptr;
        a.object_view.object_bitmap = -1;
        a.grabber_view.grab_image.reset();
        break;
    case ViewMode::INTERFACE:
        a.view = a.selection.return_view;
        a.interface_view.interface = nullptr;
        a.interface_view.interface_editing.palette_type = nullptr;
        a.interface_view.interface_editing.palette_tile = nullptr;
        break;
    case ViewMode::GAME:
        // GAME has no BACK; returning here skips mark_all_dirty.
        return;
    }
    a.mark_all_dirty();
}

void TitleBar::open_editor(ViewMode target)
{
    Application& a = *app;
    // Stored so that BACK in the opened editor returns to the view it was opened from.
    a.selection.return_view = a.view;
    a.view = target;
    // The object editor opens with no type and no bitmap chosen, the interface editor with an
    // empty palette.
    if (target == ViewMode::OBJECT) {
        a.object_view.object_type = nullptr;
        a.object_view.object_bitmap = -1;
    } else {
        a.interface_view.interface_editing.palette_type = nullptr;
        a.interface_view.interface_editing.palette_tile = nullptr;
    }
    a.mark_all_dirty();
}

void TitleBar::message(const char* text)
{
    // Wide enough for a reason and its line, within the screen.
    const int width = std::max(200, std::min(text_width(text, font) + 20, w - 80));
    MessageDialog dialog(40, 40, width, 50, text, "Accept", nullptr, font);
    dialog.run();
}

void TitleBar::load()
{
    // A loaded game replaces the edited one: unsaved work is asked about
    // first, as before ending.
    if (!app->may_drop_changes("Load")) return;
    std::string path;
    if (!ask_path("Choose a game to load", "Load", false, &path, font)) return;
    // A null from open_regular_file gets its own message before any parsing is tried.
    std::FILE* probe = open_regular_file(path.c_str());
    if (!probe) {
        message("Cannot open file for loading");
        return;
    }
    std::fclose(probe);
    GameLoadReport report;
    // A null game means the load failed; report holds the faults either way.
    std::unique_ptr<Game> loaded = load_game_file(path.c_str(), &report);
    // The box names the likely reason and its line; stderr every fault.
    report_load("Qrv2Editor", path.c_str(), report, loaded != nullptr);
    if (!loaded) {
        message(load_message(report, false).c_str());
        return;
    }
    // The grabber's image is dropped before the game is replaced.
    if (bar_view == ViewMode::GRABBER) app->grabber_view.grab_image.reset();
    // replace_game takes the loaded game, then mark_game_saved records its path, the same call a
    // successful save ends with.
    app->replace_game(std::move(loaded));
    app->mark_game_saved(path);
    // A game that read without parts of its scripts says so before a save
    // makes the loss for good.
    const std::string lost = load_message(report, true);
    // Each of the two later messages appears only when it has text, one dialog after the other.
    if (!lost.empty()) message(lost.c_str());
    // Tiles of an image that did not load show blank; its path is kept.
    const std::string images = image_message(report);
    if (!images.empty()) message(images.c_str());
}

void TitleBar::save()
{
    std::string path;
    // Unlike LOAD, SAVE asks nothing about unsaved changes.
    if (!ask_path("Save your game", "Save", true, &path, font)) return;
    // The player and LOAD list games by their extension: a game saved
    // without it would be out of sight of both.
    const std::string extension = ".qv2";
    // The size check keeps compare's start index from underflowing. The match is case-sensitive:
    // "a.q" becomes "a.q.qv2" and "game.QV2" becomes "game.QV2.qv2".
    if (path.size() < extension.size() ||
        path.compare(path.size() - extension.size(), extension.size(), extension) != 0)
        path += extension;
    // A path that is neither absent nor a file is refused; an existing file is overwritten only
    // after the question.
    const FoundAt found = found_at(path.c_str());
    if (found == FoundAt::other) {
        message("Cannot open file for saving");
        return;
    }
    if (found == FoundAt::file) {
        int answer = 0;
        MessageDialog question(40, 40, 200, 50, "File already exist!", "Overwrite", &answer, font);
        question.run();
        // answer starts at 0; anything but 1 from the question leaves the file untouched.
        if (answer != 1) return;
    }
    // On a failed write the game keeps its saved state as it was.
    if (!save_game_file(*app->game, path.c_str()))
        message("Cannot open file for saving");
    else
        app->mark_game_saved(path);
}

// Each named bar only fixes the view it passes to TitleBar.
GameTitleBar::GameTitleBar(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : TitleBar(x, y, w, h, app, font, ViewMode::GAME)
{
}
MapTitleBar::MapTitleBar(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : TitleBar(x, y, w, h, app, font, ViewMode::MAP)
{
}
RoomTitleBar::RoomTitleBar(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : TitleBar(x, y, w, h, app, font, ViewMode::ROOM)
{
}
ObjectTitleBar::ObjectTitleBar(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : TitleBar(x, y, w, h, app, font, ViewMode::OBJECT)
{
}
GrabberTitleBar::GrabberTitleBar(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : TitleBar(x, y, w, h, app, font, ViewMode::GRABBER)
{
}
InterfaceTitleBar::InterfaceTitleBar(int x, int y, int w, int h, Application* app,
                                     TTF_Font* font)
    : TitleBar(x, y, w, h, app, font, ViewMode::INTERFACE)
{
}

}  // namespace qrv2
