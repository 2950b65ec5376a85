// Test support for the editor's shell: the toolkit's fixture with the
// Application's panes made by makers, and panes that record what the
// Application asks of them.
#pragma once

#include "editor/shell/Application.h"
#include "editor/shell/PaneMakers.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "tests/editor/ui/ui_fixture.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qrv2::test {

// Writes one line per call: "<name> cycle x,y", "<name> event <type>",
// "<name> paint x,y,w,h".
class RecordingPane : public Pane {
public:
    RecordingPane(std::string name, std::vector<std::string>* log, TTF_Font* font)
        : Pane(0, 0, 0, 0, font), name(std::move(name)), log(log)
    {
    }
    bool cycle(int sx, int sy) override
    {
        log->push_back(name + " cycle " + std::to_string(sx) + "," + std::to_string(sy));
        return cycle_result;
    }
    bool event(const SDL_Event& event) override
    {
        std::string what = event.type == SDL_KEYDOWN ? "key " + std::to_string(event.key.keysym.sym)
                                                     : std::to_string(event.type);
        log->push_back(name + " event " + what);
        return true;
    }
    void content_size(int* width, int* height) override
    {
        log->push_back(name + " paint " + std::to_string(x) + "," + std::to_string(y) + "," +
                       std::to_string(w) + "," + std::to_string(h));
        *width = *height = 1;
    }

    std::string name;
    std::vector<std::string>* log;
    bool cycle_result = true;
};

// The names of the slots, as the recording panes report them.
inline const char* slot_name(PaneSlot slot)
{
    static const char* const names[pane_slot_count] = {
        "game_variables_pane", "application_variables_pane", "map_list", "game_title_bar",
        "map_title_bar", "map_variables_pane", "room_list", "map_grid", "room_title_bar",
        "room_variables_pane", "room_palette", "room_canvas", "room_edit_panel",
        "object_title_bar", "bitmap_list", "samples_pane", "object_list", "object_parts_pane",
        "object_properties_pane", "grabber_title_bar", "grabber_canvas", "grabber_grid_bar",
        "interface_title_bar", "interface_variables_pane", "interface_palette",
        "interface_canvas", "interface_list_panel"};
    return names[int(slot)];
}

inline PaneMakers recording_makers(std::vector<std::string>* log)
{
    PaneMakers makers;
    for (int i = 0; i < pane_slot_count; ++i)
        makers.makers[i] = [log, i](Application*, TTF_Font* font) {
            return std::unique_ptr<Pane>(new RecordingPane(slot_name(PaneSlot(i)), log, font));
        };
    return makers;
}

// What write puts into a file.
inline std::string written_text(const std::function<void(std::FILE*)>& write)
{
    std::FILE* file = std::tmpfile();
    write(file);
    std::fflush(file);
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(char(c));
    std::fclose(file);
    return text;
}

// The model's own save of a game with a fixed low word: the bytes a file
// of it must hold.
inline std::string saved_text(const Game& game, std::uint32_t low_word)
{
    return written_text([&](std::FILE* file) { game.save(file, low_word); });
}

// An Application over the toolkit's fixture, with a game of one map, one
// room, one interface, one object type and one tile in bank 0.
class ShellTest : public UiTest {
public:
    void TearDown() override
    {
        app.reset();
        UiTest::TearDown();
    }

    void start(const PaneMakers& makers = default_pane_makers())
    {
        app = std::make_unique<Application>(font, makers);
        add_records();
    }
    // The records above, added to the Application's current game.
    void add_records()
    {
        Game& game = *app->game;
        map = new Map("kept", &game);
        game.maps.append(map);
        room = new Room(map, 4, 4);
        map->rooms.append(room);
        ui = new Interface("hud", &game);
        game.interfaces.append(ui);
        type = new ObjectType("crate");
        game.object_types.append(type);
        tile = new Tile();
        game.tile_banks[0].append(tile);
    }

    std::unique_ptr<Application> app;  // its game owns the records below
    Map* map = nullptr;
    Room* room = nullptr;
    Interface* ui = nullptr;
    ObjectType* type = nullptr;
    Tile* tile = nullptr;
};

}  // namespace qrv2::test
