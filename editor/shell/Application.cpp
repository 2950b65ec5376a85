/*
 * Implements the editor's application object. The constructor loads default.qv2 when it reads as a
 * game, sets each view's splits as shares of the screen size and builds one pane per slot through
 * the makers. cycle, event and draw each lay out the current view with view_layout and walk its
 * panes. draw records what it showed in drawn, and needs_frame compares that record with the
 * present state so idle frames can be skipped. Unsaved work is found by comparing the game's saved
 * text with the text captured by mark_game_saved. Deleting a tile or object type first searches
 * every room and interface plane for users, then clears every clipboard entry and field naming it
 * before freeing it.
 */
#include "editor/shell/Application.h"

#include "editor/shell/view_layout.h"
#include "editor/ui/Dialog.h"
#include "editor/ui/MessageDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/Button.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "foundation/paths.h"
#include "model/records/Animation.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Sample.h"
#include "model/records/Tile.h"
#include "model/records/TilePlacement.h"
#include "model/records/game_file.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/Value.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/sdl_start.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qrv2 {
namespace {

// Truncates toward zero: split(640, 0.65) is int(416.0) = 416.
int split(int size, double share) { return int(size * share); }

// Half-open test: a point on the button's right or bottom edge (x == button.x + button.width) lies
// outside.
bool inside(const Button& button, int x, int y)
{
    return button.x <= x && x < button.x + button.width && button.y <= y &&
           y < button.y + button.height;
}

// Strict overlap, so rectangles that only touch along an edge (a.x + a.w == b.x) do not meet.
bool meet(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Calls visit on every plane's placement lists of every room and interface.
template <class Visit>
void for_each_plane(Game& game, Visit visit)
{
    // Maps, then their rooms, then each plane index; interfaces come after all rooms. Visit always
    // gets the tile and object lists of the same plane together.
    for (auto* map = game.maps.first(); map; map = map->next())
        for (auto* room = map->item()->rooms.first(); room; room = room->next())
            for (int p = 0; p < Room::max_planes; ++p)
                visit(room->item()->tile_placements[p], room->item()->object_placements[p]);
    for (auto* node = game.interfaces.first(); node; node = node->next())
        for (int p = 0; p < Interface::max_planes; ++p)
            visit(node->item()->tile_placements[p], node->item()->object_placements[p]);
}

template <class T, class Named>
void remove_placements(List<T>& list, Named names)
{
    // Walks from the end so that remove_at(i) shifts only items already visited; each removed item
    // is also deleted here.
    for (int i = list.length() - 1; i >= 0; --i) {
        T* item = list.get(i);
        if (!names(item)) continue;
        list.remove_at(i);
        delete item;
    }
}

}  // namespace

std::string frame_rate_line(const RunStatistics& stats, int fonts)
{
    // snprintf truncates to the 64-byte buffer; steps 60, frames 30 and 2 fonts give "FPS: 60/30
    // (2)".
    char line[64];
    std::snprintf(line, sizeof line, "FPS: %i/%i (%i)", stats.steps_per_second,
                  stats.frames_per_second, fonts);
    return line;
}

Application::Application(TTF_Font* font, const PaneMakers& makers) : font(font)
{
    const ProgramSettings& settings = *display_state().settings;
    const int W = settings.screen_width, H = settings.screen_height;
    game = std::make_unique<Game>();
    std::string started_from;
    // What the start-up game lost or where it stopped goes to stderr, as
    // LOAD's does; a folder without one is no fault.
    GameLoadReport report;
    std::unique_ptr<Game> loaded = load_game_file("default.qv2", &report);
    // A load that stopped at a line is reported even though no game came back; the fresh empty
    // Game made above is then kept.
    if (loaded || report.failed_line != 0)
        report_load("Qrv2Editor", "default.qv2", report, loaded != nullptr);
    if (loaded) {
        game = std::move(loaded);
        started_from = "default.qv2";
    }
    // For a 640x480 screen, game_split_x is 416 and game_split_y is 240.
    game_view.game_split_x = split(W, 0.65);
    game_view.game_split_y = split(H, 0.5);
    map_view.map_split_x = split(W, 0.7);
    map_view.map_split_y = split(H, 0.833);
    room_view.room_split_x = split(W, 0.725);
    room_view.room_split_y1 = split(H, 0.3);
    room_view.room_split_y2 = split(H, 0.833);
    object_view.object_split_x1 = split(W, 0.3);
    object_view.object_split_x2 = split(W, 0.48);
    object_view.object_split_y = split(H, 0.27);
    interface_view.interface_split_x = split(W, 0.725);
    interface_view.interface_split_y1 = split(H, 0.3);
    interface_view.interface_split_y2 = split(H, 0.75);
    for (int i = 0; i < pane_slot_count; ++i) {
        // The tabs are built just before the OBJECT view's panes.
        if (PaneSlot(i) == PaneSlot::object_title_bar) {
            object_view.bitmaps_tab = std::make_unique<Button>(4, 20, 80, 12, "BITMAPS", 0);
            object_view.samples_tab = std::make_unique<Button>(108, 20, 80, 12, "SAMPLES", 1);
        }
        const PaneMaker& maker = makers.makers[i];
        // A maker may be empty or may return null; the zero-sized Pane below then fills the slot,
        // so pane(slot) is never null after this loop and later code calls it unchecked.
        panes[i] = maker ? maker(this, font) : nullptr;
        if (!panes[i]) panes[i] = std::make_unique<Pane>(0, 0, 0, 0, font);
    }
    on_mark_all_dirty = makers.on_mark_all_dirty;
    on_game_replaced = makers.on_game_replaced;
    script_editor = makers.script_editor;
    animation_editor = makers.animation_editor;
    test_play = makers.test_play;
    // Runs after game is final, so the loaded or empty game counts as unchanged; started_from
    // stays empty when nothing loaded.
    mark_game_saved(started_from);
    // The listener's lambda holds this; the destructor removes it before the object goes.
    set_dialog_close_listener([this](const SDL_Rect& covered) { repaint_area(covered); });
}

namespace {

// What opens where no editor was installed: a dialog that closes at its
// first step and changes nothing.
class ClosedDialog : public Dialog {
public:
    ClosedDialog(const char* title, TTF_Font* font) : Dialog(30, 30, 0, 0, font), title(title) {}
    bool cycle(int, int) override { return false; }
    const char* dialog_title() const override { return title; }

private:
    const char* title;
};

}  // namespace

std::unique_ptr<Dialog> Application::make_script_editor(const ScriptEditorRequest& request)
{
    // An installed maker builds the editor; without one, the dialog below ends at its first step.
    if (script_editor) return script_editor(this, request, font);
    return std::make_unique<ClosedDialog>("SCRIPT EDITOR", font);
}

std::unique_ptr<Dialog> Application::make_animation_editor(const AnimationEditorRequest& request)
{
    if (animation_editor) return animation_editor(this, request, font);
    return std::make_unique<ClosedDialog>("ANIMATION EDITOR", font);
}

std::unique_ptr<Dialog> Application::make_test_play(Room* room)
{
    if (test_play) return test_play(this, room, font);
    return std::make_unique<ClosedDialog>("TEST PLAY", font);
}

Application::~Application()
{
    // Removes the constructor's listener first, since it would call repaint_area on this object.
    set_dialog_close_listener(nullptr);
    // The panes go before the game they point into.
    for (auto& pane : panes) pane.reset();
    script_clipboard.clear();
}

bool Application::cycle()
{
    const ProgramSettings& settings = *display_state().settings;
    // The OBJECT view reads the mouse on its own before the sample, for its
    // tabs: holding a button over one is enough.
    int tab_x = 0, tab_y = 0;
    Uint8 tab_buttons = 0;
    // Only the OBJECT view reads the tab mouse state; elsewhere tab_buttons stays 0 and the tab
    // test below never fires.
    if (view == ViewMode::OBJECT) tab_buttons = read_mouse(&tab_x, &tab_y);
    poll_mouse();
    // The view is fixed for the whole step: if a pane switches view, the order and layouts of this
    // step still follow the view the step began with.
    const ViewMode stepped = view;
    ViewLayout layout = view_layout(*this, stepped, settings.screen_width, settings.screen_height);
    // Finds the slot's top-left corner in the layout; a slot not placed there gets 0,0, and the
    // last match wins.
    auto corner = [&](PaneSlot slot, int* x, int* y) {
        *x = *y = 0;
        for (const PanePlace& place : layout.panes)
            if (place.slot == slot) *x = place.rect.x, *y = place.rect.y;
    };
    bool go_on = true;
    for (PaneSlot slot : step_order(*this, stepped)) {
        // Either slot of the tab pair is replaced by the one now shown, and the layout is rebuilt
        // because a tab press may have changed which of them is placed.
        if (slot == PaneSlot::bitmap_list || slot == PaneSlot::samples_pane) {
            if (tab_buttons & SDL_BUTTON_LMASK) {
                if (inside(*object_view.bitmaps_tab, tab_x, tab_y))
                    object_view.bitmaps_shown = true;
                if (inside(*object_view.samples_tab, tab_x, tab_y))
                    object_view.bitmaps_shown = false;
            }
            slot = object_view.bitmaps_shown ? PaneSlot::bitmap_list : PaneSlot::samples_pane;
            layout = view_layout(*this, stepped, settings.screen_width, settings.screen_height);
        }
        int x, y;
        corner(slot, &x, &y);
        bool result = pane(slot)->cycle(x, y);
        // Only the GAME view's title bar can end the editor; other panes' results are ignored, and
        // the remaining panes are still stepped.
        if (slot == PaneSlot::game_title_bar && !result) go_on = false;
    }
    return go_on;
}

bool Application::event(const SDL_Event& event)
{
    // Every pane of the event order sees the event; nothing stops it from reaching the later
    // panes.
    for (PaneSlot slot : event_order(*this, view)) pane(slot)->event(event);
    return true;
}

void Application::draw(SDL_Surface* screen)
{
    // Black where no pane lies; each pane fills what it leaves unpainted of
    // its own rectangle. An idle frame so costs about one screen of blits
    // instead of a clear of the whole screen and then the panes over it.
    ViewLayout layout = view_layout(*this, view, screen->w, screen->h);
    std::vector<SDL_Rect> pane_rects;
    for (const PanePlace& place : layout.panes) pane_rects.push_back(place.rect);
    // Colour 0 fills only what lies outside every pane rectangle.
    fill_outside(screen, {0, 0, Uint16(screen->w), Uint16(screen->h)}, pane_rects.data(),
                 static_cast<int>(pane_rects.size()), 0);
    auto draw_lines = [&] {
        for (const SeparatorLine& line : layout.lines)
            draw_line(screen, line.x1, line.y1, line.x2, line.y2, 0xFFFFFF);
    };
    // lines_first decides whether the separators go under the panes or over them.
    if (layout.lines_first) draw_lines();
    for (const PanePlace& place : layout.panes)
        pane(place.slot)->draw_filled(screen, place.rect.x, place.rect.y, place.rect.w,
                                      place.rect.h, 0);
    if (layout.has_tabs) {
        // Clears the last pane's clip so the tabs are drawn in full.
        SDL_SetClipRect(screen, nullptr);
        draw_button(screen, *object_view.bitmaps_tab, font, object_view.bitmaps_shown);
        draw_button(screen, *object_view.samples_tab, font, !object_view.bitmaps_shown);
    }
    if (!layout.lines_first) draw_lines();
    SDL_SetClipRect(screen, nullptr);
    draw_mouse_cursor(screen);
    const std::string line = frame_rate_line(statistics, game->font_cache.length());
    // Re-renders only when no surface exists yet or the text changed.
    if (!rate_line || line != rate_line_text) {
        rate_line.reset(render_text(line.c_str(), font, 255, 255, 255));
        rate_line_text = line;
    }
    const ProgramSettings& settings = *display_state().settings;
    // Anchored 100 pixels from the right edge and 10 from the bottom edge.
    SDL_Rect text{Sint16(settings.screen_width - 100), Sint16(settings.screen_height - 10),
                  Uint16(rate_line ? rate_line->w : 0), Uint16(rate_line ? rate_line->h : 0)};
    // Where the read-out belongs, but never over a scroll bar, which the
    // designer needs more: a bar there lifts it above a horizontal bar or
    // moves it left of a vertical one.
    for (const PanePlace& place : layout.panes) {
        SDL_Rect bars[2];
        const int count = pane(place.slot)->scroll_bar_rects(bars);
        for (int i = 0; i < count; ++i) {
            if (!meet(text, bars[i])) continue;
            // Example: text at y 470 with height 12 meeting bar 0 at y 464 moves up to 464 - 12 =
            // 452; a meeting bar 1 moves it left of the bar by its width instead.
            if (i == 0)
                text.y = Sint16(bars[i].y - text.h);
            else
                text.x = Sint16(bars[i].x - text.w);
        }
    }
    blit_text(rate_line.get(), screen, text.x, text.y, false);
    // Records what needs_frame compares against.
    drawn = {true, view, object_view.bitmaps_shown, current_mouse};
}

bool Application::needs_frame(SDL_Surface* screen) const
{
    const MouseSample& mouse = current_mouse;
    if (!drawn.any || view != drawn.view ||
        object_view.bitmaps_shown != drawn.bitmaps_shown || mouse.x != drawn.mouse.x ||
        mouse.y != drawn.mouse.y || mouse.buttons != drawn.mouse.buttons)
        return true;
    // Rebuilds the line from the current statistics to see whether the cached surface is stale.
    if (frame_rate_line(statistics, game->font_cache.length()) != rate_line_text) return true;
    // Asks for a frame when any pane of the current view is dirty; panes of other views are not
    // checked.
    for (const PanePlace& place : view_layout(*this, view, screen->w, screen->h).panes)
        if (pane(place.slot)->is_dirty()) return true;
    return false;
}

void Application::repaint_area(const SDL_Rect& area)
{
    const ProgramSettings& settings = *display_state().settings;
    // Lays out with the configured screen size, not a surface's size as draw does.
    for (const PanePlace& place :
         view_layout(*this, view, settings.screen_width, settings.screen_height).panes)
        if (meet(place.rect, area)) pane(place.slot)->mark_dirty();
}

void Application::refuse(const char* text)
{
    int answer = 0;
    // A message with one button; its answer is not read.
    MessageDialog dialog(300, 200, 200, 50, text, "Accept", &answer, font);
    dialog.run();
}

namespace {

// The game as SAVE writes it, with a fixed identity word so that only the
// game itself tells two texts apart.
std::string saved_text(const Game& game)
{
    char* data = nullptr;
    size_t size = 0;
    // open_memstream grows a malloc'd buffer; fclose fixes data and size, and the buffer is then
    // copied and freed. When no stream opens, the text is empty.
    std::FILE* file = open_memstream(&data, &size);
    if (!file) return {};
    game.save(file, 0);
    std::fclose(file);
    std::string text(data, size);
    std::free(data);
    return text;
}

}  // namespace

void Application::mark_game_saved(const std::string& path)
{
    game_path = path;
    saved_game_text = saved_text(*game);
}

// Saves the whole game again at each call, so editing back to the saved state counts as no change.
bool Application::has_unsaved_changes() const { return saved_text(*game) != saved_game_text; }

bool Application::may_drop_changes(const char* accept)
{
    // No question is asked when nothing changed.
    if (!has_unsaved_changes()) return true;
    const char* text = "The game has changes that are not saved.";
    int answer = 0;
    int x = 0, y = 0;
    const int w = text_width(text, font) + 40;
    place_at_mouse(w, 50, &x, &y);
    MessageDialog question(x, y, w, 50, text, accept, &answer, font);
    question.run();
    // Only an answer of 1 lets the game go; any other answer keeps it.
    return answer == 1;
}

void Application::delete_tile(Tile* tile)
{
    if (!tile) return;
    bool in_use = false;
    // The object-type search stops at the first type whose frames hold the tile; each plane's
    // inner loop below also stops once in_use is set.
    for (auto* node = game->object_types.first(); node && !in_use; node = node->next()) {
        const auto& frames = node->item()->frame_tiles;
        in_use = std::find(frames.begin(), frames.end(), tile) != frames.end();
    }
    // Interfaces count as users too: a deleted tile must not stay on one.
    for_each_plane(*game, [&](List<TilePlacement>& tiles, List<ObjectPlacement>&) {
        for (auto* node = tiles.first(); node && !in_use; node = node->next())
            in_use = node->item()->tile == tile;
    });
    if (in_use) {
        refuse("This TILE is still being used.");
        return;
    }
    // Repeats remove_item until it fails, so every copy of the tile in each bank goes.
    for (auto& bank : game->tile_banks)
        while (bank.remove_item(tile)) {
        }
    // Clears each place that may still hold the pointer before the delete below.
    drop_clipboard_tile(tile);
    room_view.room_editing.forget(tile);
    interface_view.interface_editing.forget(tile);
    if (grabber_view.regrab_tile == tile) grabber_view.regrab_tile = nullptr;
    delete tile;
    mark_all_dirty();
}

void Application::delete_object(ObjectType* type)
{
    if (!type) return;
    bool in_use = false;
    for_each_plane(*game, [&](List<TilePlacement>&, List<ObjectPlacement>& objects) {
        for (auto* node = objects.first(); node && !in_use; node = node->next())
            in_use = node->item()->type == type;
    });
    if (in_use) {
        refuse("This OBJECT is still being used.");
        return;
    }
    // Only unplaced types get here, so no room or interface placement is left naming the freed
    // type.
    game->object_types.remove_item(type);
    drop_clipboard_type(type);
    room_view.room_editing.forget(type);
    interface_view.interface_editing.forget(type);
    if (object_view.object_type == type) {
        object_view.object_type = nullptr;
        // Cleared together with object_type, as replace_game does.
        object_view.object_bitmap = -1;
    }
    delete type;
    mark_all_dirty();
}

void Application::drop_clipboard_tile(const Tile* tile)
{
    auto names = [tile](const TilePlacement* placement) { return placement->tile == tile; };
    for (int p = 0; p < Room::max_planes; ++p) {
        remove_placements(room_view.room_clipboard.tile_placements[p], names);
        remove_placements(interface_view.interface_clipboard.tile_placements[p], names);
    }
}

void Application::drop_clipboard_type(const ObjectType* type)
{
    auto names = [type](const ObjectPlacement* placement) { return placement->type == type; };
    for (int p = 0; p < Room::max_planes; ++p) {
        remove_placements(room_view.room_clipboard.object_placements[p], names);
        remove_placements(interface_view.interface_clipboard.object_placements[p], names);
    }
}

void Application::mark_all_dirty()
{
    // Marks every slot of every view, not only the view shown, then runs the hook.
    for (auto& pane : panes) pane->mark_dirty();
    if (on_mark_all_dirty) on_mark_all_dirty(*this);
}

void Application::replace_game(std::unique_ptr<Game> loaded)
{
    // Everything below may point into the old game.
    view = ViewMode::GAME;
    // Each of these may point into the old game, so all are cleared before the old game is
    // destroyed.
    selection.map = nullptr;
    selection.room = nullptr;
    interface_view.interface = nullptr;
    object_view.object_type = nullptr;
    object_view.object_bitmap = -1;
    map_view.room_to_place = nullptr;
    room_view.room_editing.palette_type = nullptr;
    room_view.room_editing.palette_tile = nullptr;
    interface_view.interface_editing.palette_type = nullptr;
    interface_view.interface_editing.palette_tile = nullptr;
    room_view.room_editing.dragged = nullptr;
    interface_view.interface_editing.dragged = nullptr;
    grabber_view.regrab_tile = nullptr;
    for (int p = 0; p < Room::max_planes; ++p) {
        room_view.room_clipboard.tile_placements[p].clear();
        room_view.room_clipboard.object_placements[p].clear();
        interface_view.interface_clipboard.tile_placements[p].clear();
        interface_view.interface_clipboard.object_placements[p].clear();
    }
    script_clipboard.clear();
    // Move-assigning destroys the old game, once nothing above still names it.
    game = std::move(loaded);
    // The hook runs with the new game already in place, and all panes repaint after it.
    if (on_game_replaced) on_game_replaced(*this);
    mark_all_dirty();
}

}  // namespace qrv2
