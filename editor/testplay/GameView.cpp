#include "editor/testplay/GameView.h"

#include "editor/testplay/Network.h"
#include "editor/testplay/replay_file.h"
#include "editor/ui/clock.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/Viewport.h"
#include "runtime/sdl_start.h"

#include <cstdint>
#include <string>

namespace qrv2 {

namespace {

constexpr Uint32 step_ms = 40;
constexpr Uint32 max_backlog_ms = 8 * step_ms;

void set_keys(ObjectInstance* character, const int keys[8])
{
    int* fields[8] = {&character->key_left,  &character->key_right, &character->key_up,
                      &character->key_down,  &character->key_fire1, &character->key_fire2,
                      &character->key_fire3, &character->key_fire4};
    for (int i = 0; i < 8; i++) *fields[i] = keys[i];
}

Map* find_map(Game* definition, const std::string& name)
{
    for (int i = 0; i < definition->maps.length(); i++) {
        Map* map = definition->maps.at(i);
        if (map->has_name(name.c_str())) return map;
    }
    return nullptr;
}

Room* find_room(Map* map, int column, int row)
{
    for (int i = 0; i < map->rooms.length(); i++) {
        Room* room = map->rooms.at(i);
        if (room->pos_x() == column && room->pos_y() == row) return room;
    }
    return nullptr;
}

Interface* find_interface(Game* definition, const std::string& name)
{
    for (int i = 0; i < definition->interfaces.length(); i++) {
        Interface* interface = definition->interfaces.at(i);
        if (interface->has_name(name.c_str())) return interface;
    }
    return nullptr;
}

int room_cycled_count(const RoomInstance* room, int plane)
{
    return room->cycled[plane].length();
}

}  // namespace

GameView::GameView(int width, int height, TTF_Font* view_font, Game* definition,
                   ReplayMode mode, bool messages, bool fps, const char* replay_file_name,
                   const List<Player>& players, std::unique_ptr<InputDevices> devices)
    : Dialog(0, 0, width, height, view_font),
      application(new ApplicationInstance(definition)),
      game(application->game.get()),
      show_messages(messages),
      show_fps(fps),
      replay_mode(mode),
      key_source(std::move(devices))
{
    if (replay_mode == ReplayMode::LOAD_REPLAY) {
        read_replay_header(replay_file_name, definition);
        return;
    }
    for (int i = 0; i < players.length(); i++) {
        const Player& player = *players.at(i);
        if (!is_recordable(&player)) continue;
        SDL_Rect rect{player.x, player.y, player.w, player.h};
        ObjectInstance* character = add_test_player(player.interface, player.room,
                                                    player.avatar->name, player.name, rect,
                                                    player.zoom);
        if (character) set_keys(character, player.keys);
    }
    make_inputs(1);
    if (replay_mode == ReplayMode::SAVE_REPLAY)
        write_replay_header(replay_file_name, definition, players);
}

GameView::~GameView()
{
    if (replay_file) {
        if (replay_mode == ReplayMode::SAVE_REPLAY)
            finish_replay(replay_file, replay_temp, replay_path.c_str());
        else
            std::fclose(replay_file);
    }
    application.reset();
}

void GameView::make_inputs(int count)
{
    input_count = count;
    for (int i = 0; i < count; i++) {
        input_records.push_back(i == 0 && key_source
                                    ? std::make_unique<InputState>(std::move(key_source))
                                    : std::make_unique<InputState>());
        inputs.push_back(input_records.back().get());
    }
}

ObjectInstance* GameView::add_test_player(Interface* interface, Room* room,
                                          const char* type_name, const char* player_name,
                                          SDL_Rect rect, float zoom)
{
    return windows.add_player(*game, interface, room, type_name, player_name, rect, zoom, 0);
}

void GameView::read_replay_header(const char* file_name, Game* definition)
{
    replay_file = std::fopen(file_name, "r");
    if (!replay_file) return;
    if (!read_replay_identity(replay_file, *definition)) return;
    int players = 0, records = 0;
    if (!read_replay_counts(replay_file, &players, &records)) return;
    make_inputs(records);
    for (int i = 0; i < players; i++) {
        ReplayPlayer block;
        if (!read_replay_player(replay_file, &block)) return;
        Map* map = find_map(definition, block.map);
        Room* room = map ? find_room(map, block.room_x, block.room_y) : nullptr;
        Interface* interface = block.has_interface ? find_interface(definition, block.interface)
                                                   : nullptr;
        if (!room || (block.has_interface && !interface)) return;
        SDL_Rect rect{Sint16(block.x), Sint16(block.y), Uint16(block.w), Uint16(block.h)};
        ObjectInstance* character = add_test_player(interface, room, block.avatar.c_str(),
                                                    block.name.c_str(), rect, block.zoom);
        // The key line is read past even without a character, so that the
        // next block starts where it should.
        int keys[8] = {};
        bool keys_read = read_replay_keys(replay_file, keys);
        if (character) set_keys(character, keys);
        if (!keys_read) return;
    }
}

void GameView::write_replay_header(const char* file_name, Game* definition,
                                   const List<Player>& players)
{
    replay_path = file_name;
    replay_file = open_replay_for_writing(file_name, &replay_temp);
    if (!replay_file) {
        save_failed = true;
        return;
    }
    int written = 0;
    for (int i = 0; i < players.length(); i++)
        if (is_recordable(players.at(i))) written++;
    write_replay_identity(replay_file, *definition);
    write_replay_counts(replay_file, written, 1);
    for (int i = 0; i < players.length(); i++)
        if (is_recordable(players.at(i))) write_replay_player(replay_file, *players.at(i));
}

bool GameView::test_step()
{
    bool result = true;
    if (replay_mode == ReplayMode::LOAD_REPLAY) {
        if (input_count == 0 || !replay_file) return false;
        if (!read_replay_cycle_marker(replay_file)) return false;
        // A record that does not read ends the play-back before its cycle.
        for (int i = 0; i < input_count; i++)
            if (!inputs[i]->load(replay_file)) return false;
        if (game) {
            result = game->cycle(inputs.data(), 1);
            application->cycles++;
        }
    } else {
        inputs[0]->poll();
        if (game) {
            result = game->cycle(inputs.data(), 1);
            application->cycles++;
        }
        if (replay_mode == ReplayMode::SAVE_REPLAY && replay_file)
            write_replay_cycle(replay_file, inputs.data(), input_count);
    }
    for (int i = 0; i < input_count; i++) inputs[i]->events.clear();
    return result;
}

void GameView::queue_key_event(const SDL_Event& event)
{
    if (focused_pane != this || event.type != SDL_KEYDOWN) return;
    if (replay_mode == ReplayMode::LOAD_REPLAY || input_count == 0) return;
    inputs[0]->events.append(new InputEvent(event.key.keysym));
}

bool GameView::cycle(int, int)
{
    return test_step();
}

bool GameView::event(const SDL_Event& event)
{
    queue_key_event(event);
    return true;
}

bool take_run_step(Uint32* last)
{
    Uint32 now = ui_ticks();
    if (now - *last < step_ms) return false;
    run_statistics().count_step(now);
    *last += step_ms;
    if (now - *last > max_backlog_ms) *last = now;
    return true;
}

bool set_run_video_mode(int width, int height)
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        display_state().screen = nullptr;
        return false;
    }
    DisplayState& display = display_state();
    Uint32 flags = (display.full_screen ? SDL_FULLSCREEN : 0) | display.base_video_flags;
    return set_video_mode(width, height, flags) != nullptr;
}

void restore_editor_screen()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_VIDEO))
        set_program_video_mode(false);
    else
        display_state().screen = nullptr;
}

bool GameView::set_test_video_mode() { return set_run_video_mode(w, h); }

void GameView::restore_editor_video_mode() { restore_editor_screen(); }

void GameView::run()
{
    if (save_failed) {
        message_box("Cannot open file for saving");
        return;
    }
    focused_pane = this;
    bool ended = !set_test_video_mode();
    RunStatistics& statistics = run_statistics();
    Uint32 last = ui_ticks();
    while (!ended) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                ended = true;
            } else if (event.type == SDL_KEYDOWN && (event.key.keysym.sym == SDLK_F12 ||
                                                     event.key.keysym.sym == SDLK_ESCAPE)) {
                ended = true;
            } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_RETURN &&
                       (event.key.keysym.mod & (KMOD_LALT | KMOD_RALT))) {
                DisplayState& display = display_state();
                display.full_screen = !display.full_screen;
                if (!set_test_video_mode()) ended = true;
            } else if (!this->event(event)) {
                ended = true;
            }
        }
        if (!ended && take_run_step(&last)) {
            poll_mouse();
            if (!cycle(x, y))
                ended = true;
            else
                after_step();
        }
        if (ended) break;
        SDL_Surface* screen = display_state().screen;
        if (!screen) break;
        statistics.count_frame();
        draw_run_frame(screen);
        SDL_Flip(screen);
    }
    restore_editor_video_mode();
}

void GameView::draw_run_frame(SDL_Surface* screen)
{
    SDL_FillRect(screen, nullptr, 0);
    if (!game) return;
    game->draw(screen);
    draw_overlays(screen);
}

void GameView::draw_fps_line(SDL_Surface* screen)
{
    const RunStatistics& statistics = run_statistics();
    char line[64];
    std::snprintf(line, sizeof line, "FPS: %i/%i", statistics.steps_per_second,
                  statistics.frames_per_second);
    draw_text(line, font, 255, 255, 255, screen, 0, 0);
}

void GameView::draw_overlays(SDL_Surface* screen)
{
    if (!game) return;
    if (show_fps) draw_fps_line(screen);
    if (show_messages) draw_run_statistics(screen, *game, font);
}

void draw_run_statistics(SDL_Surface* screen, const GameInstance& game, TTF_Font* font)
{
    char line[256];
    std::string text = "ACTIVE MAPS: [ ";
    for (int i = 0; i < game.maps.length(); i++) {
        const Map* map = game.maps.at(i)->definition;
        text += std::string(map && map->name ? map->name : "") + " ";
    }
    text += "]";
    draw_text(text.c_str(), font, 255, 255, 255, screen, 0, 10);

    int y = 20;
    for (int i = 0; i < game.maps.length(); i++) {
        const MapInstance* map = game.maps.at(i);
        std::snprintf(line, sizeof line, "MAP R.: %i  -  INACT R.: %i  -  ACT R.: %i ",
                      map->definition ? map->definition->rooms.length() : 0,
                      map->inactive_rooms.length(), map->active_rooms.length());
        text = line;
        for (int r = 0; r < map->active_rooms.length(); r++) {
            const RoomInstance* room = map->active_rooms.at(r);
            int index = map->definition ? map->definition->rooms.index_of(room->definition) : -1;
            std::snprintf(line, sizeof line, "%i[ %i,%i ]{%i,%i} ", index >= 0 ? index + 1 : -1,
                          room->objects[0].length(), room->objects[1].length(),
                          room_cycled_count(room, 0), room_cycled_count(room, 1));
            text += line;
        }
        draw_text(text.c_str(), font, 255, 255, 255, screen, 0, y);
        y += 10;
    }
    for (int i = 0; i < game.characters.length(); i++) {
        const ObjectInstance* character = game.characters.at(i);
        if (!character) continue;
        int left = 0, top = 0, right = 0, bottom = 0;
        character->bounding_box(&left, &top, &right, &bottom);
        std::snprintf(line, sizeof line,
                      "CHARACTER, X,Y: %i,%i,%i,%i  -  ENERGY: %i  -  STATE: %i (%i)  -  "
                      "INSTANCES:  %i ",
                      left, top, right, bottom, character->energy, character->state,
                      character->state_timer, character->copies.length() + 1);
        text = line;
        int mx = 0, my = 0;
        character->map_position(&mx, &my);
        std::snprintf(line, sizeof line, "[%i,%i] ", mx, my);
        text += line;
        for (int c = 0; c < character->copies.length(); c++) {
            character->copies.at(c)->map_position(&mx, &my);
            std::snprintf(line, sizeof line, "[%i,%i] ", mx, my);
            text += line;
        }
        draw_text(text.c_str(), font, 255, 255, 255, screen, 0, y);
        y += 10;
    }
}

}  // namespace qrv2
