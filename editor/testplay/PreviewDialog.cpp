#include "editor/testplay/PreviewDialog.h"

#include "editor/testplay/DebugGameView.h"
#include "editor/testplay/NetworkDialog.h"
#include "editor/testplay/PlayerDialog.h"
#include "editor/testplay/ScreenDialog.h"
#include "editor/testplay/protocol/Network.h"
#include "editor/ui/FileDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/ObjectType.h"
#include "runtime/sdl_start.h"

#include <algorithm>
#include <cstdio>

namespace qrv2 {

namespace {

constexpr int box_size = 10;

// The keys of a new player in KeySlot order: the second player of a
// computer gets the left hand's, every other one the cursor keys.
const int cursor_keys[8] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_SPACE, SDLK_m, 0, 0};
const int left_hand_keys[8] = {SDLK_a, SDLK_d, SDLK_w, SDLK_s, SDLK_LSHIFT, SDLK_LCTRL, 0, 0};

bool inside(const Button& box, int mx, int my)
{
    return mx >= box.x && mx < box.x + box.width && my >= box.y && my < box.y + box.height;
}

// Why a run played nothing of its replay, naming the file as the user chose
// it; empty when the replay was taken. The name comes last: the box cuts a
// long text from its end.
std::string refusal_message(ReplayRefusal refusal, const std::string& name)
{
    switch (refusal) {
    case ReplayRefusal::UNREADABLE: return "Cannot open replay: " + printable_text(name);
    // A SAVE writes new identity words, which the editor takes only at its
    // next LOAD: a replay recorded on either side of a SAVE is refused on
    // the other side of the next LOAD.
    case ReplayRefusal::OTHER_GAME:
        return "Replay of another game, or of another save of this game: " + printable_text(name);
    case ReplayRefusal::NO_PLACE:
        return "Replay needs a room or interface the game lacks: " + printable_text(name);
    case ReplayRefusal::NONE: break;
    }
    return std::string();
}

}  // namespace

void PreviewDialog::player_button_position(int k, int* x, int* y)
{
    *x = 110 + 100 * (k / 10);
    *y = 20 + 20 * (k % 10);
}

PreviewDialog::PreviewDialog(int x, int y, int w, int h, Game* game_in, Map* map_in,
                             Room* room_in, TTF_Font* font, RunStatistics& run_statistics)
    : Dialog(x, y, w, h, font), game(game_in), map(map_in), room(room_in),
      statistics(run_statistics)
{
    add_button(20, h - 40, 80, 12, "PREVIEW", preview_id);
    add_button(20, h - 20, 80, 12, "BACK", back_id);
    for (auto* node = game->object_types.first(); node; node = node->next())
        if (node->item()->collision_kind == CollisionKind::CHARACTER)
            avatar_types.append(node->item());
    network.reset(new Network(game));
    add_button(10, 30, 80, 12, "ADD", add_id);
    add_button(10, 50, 80, 12, "SUB", sub_id);
    debug_box.reset(new Button(20, h - 60, box_size, box_size, ""));
    normal_box.reset(new Button(120, h - 60, box_size, box_size, ""));
    load_box.reset(new Button(120, h - 40, box_size, box_size, ""));
    save_box.reset(new Button(120, h - 20, box_size, box_size, ""));
    add_button(10, 90, 80, 12, "NETWORK", network_id);
    add_button(10, 110, 80, 12, "SCREEN", screen_id);
    add_player();
    layout_pending = true;
}

PreviewDialog::~PreviewDialog() = default;

const std::string& PreviewDialog::replay_name() const
{
    return replay_mode == ReplayMode::LOAD_REPLAY ? load_name : save_name;
}

bool PreviewDialog::on_name(const std::string& name, int row_y) const
{
    return mouse_x >= 220 && mouse_x < 220 + text_width(name.c_str(), font) && mouse_y >= row_y &&
           mouse_y <= row_y + TTF_FontHeight(font);
}

bool PreviewDialog::cycle(int screen_x, int screen_y)
{
    // The run left a black screen in the editor's mode; by this step the
    // loop has drawn the editor's screen and the launcher again, which the
    // box then shows behind it.
    if (!pending_refusal.empty()) {
        std::string text;
        text.swap(pending_refusal);
        message_box(text.c_str());
        mark_dirty();
        return true;
    }
    if (!Pane::cycle(screen_x, screen_y)) return false;
    bool pressed = is_fresh_press(mouse_left) || is_fresh_press(mouse_right);
    if (!pressed || !is_mouse_in_view()) return true;
    if (inside(*debug_box, mouse_x, mouse_y)) {
        debug = !debug;
        layout_pending = true;
        mark_dirty();
    }
    const Button* boxes[3] = {normal_box.get(), load_box.get(), save_box.get()};
    for (int mode = 0; mode < 3; mode++) {
        if (!inside(*boxes[mode], mouse_x, mouse_y)) continue;
        replay_mode = ReplayMode(mode);
        mark_dirty();
    }
    if (on_name(load_name, h - 40)) choose_replay("Choose a replay to load", &load_name);
    if (on_name(save_name, h - 20)) choose_replay("Choose a file to save replay", &save_name);
    return true;
}

void PreviewDialog::choose_replay(const char* title, std::string* name)
{
    std::string path = *name;
    FileDialog chooser(30, 30, 200, 200, title, "Select", &path, font);
    chooser.saving = name == &save_name;
    chooser.run();
    // Shown and used in the form the game's own files take: Return answers
    // an absolute path, which the box would cut.
    if (!path.empty()) *name = path_below_working_directory(path);
    mark_dirty();
}

void PreviewDialog::content_size(int* width, int* height)
{
    *width = std::max(w, 220 + std::max(text_width(load_name.c_str(), font),
                                        text_width(save_name.c_str(), font)));
    *height = h;
}

void PreviewDialog::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                 int content_width, int content_height)
{
    draw_frame_and_buttons(cache, origin_x, origin_y, content_width, content_height, "");
    auto text = [&](const char* line, int tx, int ty) {
        draw_text(line, font, 255, 255, 255, cache, tx - origin_x, ty - origin_y);
    };
    text("PLAYERS:", 10, 10);
    text("DEBUG", 40, h - 60);
    text("NORMAL", 140, h - 60);
    text("LOAD REPLAY", 140, h - 40);
    text(load_name.c_str(), 220, h - 40);
    text("SAVE REPLAY", 140, h - 20);
    text(save_name.c_str(), 220, h - 20);
    draw_button(cache, *debug_box, origin_x, origin_y, debug);
    draw_button(cache, *normal_box, origin_x, origin_y, replay_mode == ReplayMode::NORMAL);
    draw_button(cache, *load_box, origin_x, origin_y, replay_mode == ReplayMode::LOAD_REPLAY);
    draw_button(cache, *save_box, origin_x, origin_y, replay_mode == ReplayMode::SAVE_REPLAY);
}

bool PreviewDialog::button(int id)
{
    switch (id) {
    case preview_id: preview(); break;
    case back_id: return false;
    case add_id: add_player(); break;
    case sub_id: remove_player(); break;
    case network_id: open_network(); break;
    case screen_id: open_screen_dialog(); break;
    default:
        if (id >= first_player_id) edit_player(id - first_player_id);
        break;
    }
    return true;
}

void PreviewDialog::add_player()
{
    Computer& local = *network->local;
    int before = local.player_count();
    auto* player = new Player{};
    player->id = -1;
    player->avatar = avatar_types.get(0);
    std::snprintf(player->name, sizeof player->name, "player %i", before + 1);
    const int* keys = before == 1 ? left_hand_keys : cursor_keys;
    for (int i = 0; i < 8; i++) player->keys[i] = keys[i];
    player->room = room;
    player->map = map;
    player->interface = nullptr;
    // A width marks a player that gets a viewport; the next layout makes
    // the whole rectangle.
    player->w = 1;
    player->zoom = 1.0f;
    local.players.append(player);
    int bx = 0, by = 0;
    player_button_position(before, &bx, &by);
    add_button(bx, by, 80, 12, player->name, first_player_id + before);
    layout_pending = true;
    mark_dirty();
}

void PreviewDialog::remove_player()
{
    Computer& local = *network->local;
    int count = local.player_count();
    if (count > 0) {
        for (auto* node = buttons.first(); node; node = node->next()) {
            Button* b = node->item();
            if (b->id != first_player_id + count - 1) continue;
            buttons.remove_item(b);
            delete b;
            break;
        }
        delete local.players.pop_back();
    }
    layout_pending = true;
    mark_dirty();
}

void PreviewDialog::edit_player(int k)
{
    Player* player = network->local->players.get(k);
    if (k < 0 || !player) return;
    int px = 0, py = 0;
    place_at_mouse(450, 190, &px, &py);
    PlayerDialog dialog(px, py, 450, 190, player, avatar_types, game->interfaces, font);
    dialog.run();
    mark_dirty();
}

void PreviewDialog::open_screen_dialog()
{
    int sx = 0, sy = 0;
    place_at_mouse(320, 190, &sx, &sy);
    ScreenDialog dialog(sx, sy, 320, 220, &network->local->players, &network->width,
                        &network->height, &network->hardware_render, &msg, &fps, debug, font);
    dialog.run();
    layout_pending = false;
    mark_dirty();
}

void PreviewDialog::lay_out_if_pending()
{
    if (!layout_pending) return;
    // Building the dialog lays the viewports out (and widens a narrow
    // screen of a debugging run); it is never shown.
    ScreenDialog layout(0, 0, 320, 220, &network->local->players, &network->width,
                        &network->height, &network->hardware_render, &msg, &fps, debug, font);
    layout.layout_viewports();
}

void PreviewDialog::preview()
{
    if (network->local_player_count() == 0) return;
    lay_out_if_pending();
    DisplayState& display = display_state();
    // The editor's own screen stays a software surface: the flags hold for
    // the run only.
    Uint32 saved_flags = display.base_video_flags;
    display.base_video_flags = network->hardware_render ? (SDL_HWSURFACE | SDL_DOUBLEBUF) : 0;
    const List<Player>& players = network->local->players;
    std::unique_ptr<GameView> view;
    if (debug)
        view.reset(new DebugGameView(network->width, network->height, font, statistics, game,
                                     replay_mode, fps, replay_name().c_str(), players));
    else
        view.reset(new GameView(network->width, network->height, font, statistics, game,
                                replay_mode, msg, fps, replay_name().c_str(), players));
    view->run();
    pending_refusal = refusal_message(view->replay_refusal, replay_name());
    view.reset();
    display.base_video_flags = saved_flags;
    mark_dirty();
}

void PreviewDialog::open_network()
{
    if (replay_mode == ReplayMode::LOAD_REPLAY) {
        message_box("You cannot REPLAY a network game on-line!");
        return;
    }
    lay_out_if_pending();
    int nx = 0, ny = 0;
    place_at_mouse(400, 240, &nx, &ny);
    NetworkDialog dialog(nx, ny, 400, 240, replay_mode, save_name.c_str(), network.get(),
                         &avatar_types, font, statistics);
    dialog.run();
    mark_dirty();
}

}  // namespace qrv2
