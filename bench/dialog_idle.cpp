// The editor with one of its dialogs open and left alone, for the program
// processor-time benchmark: the editor's start (its settings, its interface
// font from fonts/lucon.ttf of the working folder, the Application with
// every maker), then the dialog the argument names, as the editor opens it,
// in its real modal loop: "script" (the script editor over a game script of
// about 200 nodes), "files" (LOAD's chooser), "launcher" (test play's),
// "network" (the launcher's network set-up), "server" (the same with a
// server's lobby that nobody joins) or "parts" (the OBJECT view's parts
// dialog on a type of one 32 by 32 picture, shown as a bitmap: the selected
// part's picture pulses). Closing the window, which SDL makes of
// the terminate signal, closes the dialog and ends the program. Exits 1
// when the editor cannot start, the argument names no dialog or the server
// cannot listen.
#include "bench/script_nodes.h"
#include "editor/app/editor_panes.h"
#include "editor/level/PartsDialog.h"
#include "editor/level/object_type_edits.h"
#include "editor/shell/Application.h"
#include "editor/testplay/NetworkDialog.h"
#include "editor/testplay/PreviewDialog.h"
#include "editor/testplay/protocol/Network.h"
#include "editor/ui/FileDialog.h"
#include "editor/ui/interface_font.h"
#include "foundation/SurfacePtr.h"
#include "model/records/Game.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"
#include "runtime/sdl_start.h"

#include <SDL/SDL.h>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

bool run_dialog(qrv2::Application& app, const char* name)
{
    using namespace qrv2;
    if (std::strcmp(name, "script") == 0) {
        app.game->game_script = generated_script(200);
        app.make_script_editor({30, 30, 640, 480, &app.game->game_script, nullptr, nullptr,
                                ScriptContext::GAME})
            ->run();
    } else if (std::strcmp(name, "files") == 0) {
        std::string path = "*.qv2";
        FileDialog(30, 30, 200, 200, "Load game", "Load", &path, app.font).run();
    } else if (std::strcmp(name, "launcher") == 0) {
        app.make_test_play(app.selection.room)->run();
    } else if (std::strcmp(name, "network") == 0 || std::strcmp(name, "server") == 0) {
        std::unique_ptr<Dialog> made = app.make_test_play(app.selection.room);
        auto& launcher = static_cast<PreviewDialog&>(*made);
        NetworkDialog dialog(200, 180, 400, 240, ReplayMode::NORMAL, launcher.save_name.c_str(),
                             launcher.network.get(), &launcher.avatar_types, app.font,
                             app.statistics);
        if (std::strcmp(name, "server") == 0) {
            // A port of this process's own, so that runs beside it do not
            // take it.
            launcher.network->port = 20000 + int(getpid() % 40000);
            if (!dialog.start_server()) return false;
        }
        dialog.run();
        // Closed without the box that would say so and wait for a reader.
        if (dialog.is_active()) dialog.close_network();
    } else if (std::strcmp(name, "parts") == 0) {
        // A picture of many shades, as a sprite has, which the pulse tints.
        SurfacePtr image(SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 32, 0xFF0000, 0xFF00, 0xFF, 0));
        if (!image) return false;
        for (int row = 0; row < 32; ++row) {
            SDL_Rect line{0, Sint16(row), 32, 1};
            SDL_FillRect(image.get(), &line, SDL_MapRGB(image->format, Uint8(8 * row), 96, 200));
        }
        Tile* tile = new Tile(0, 0, 32, 32, image.get(), nullptr);
        app.game->tile_banks[0].append(tile);
        auto* type = new ObjectType("pulsing");
        app.game->object_types.append(type);
        add_bitmap_slot(*type);
        type->frame_tiles[0] = tile;
        // Where the parts pane opens it, with VIEW pressed.
        PartsDialog dialog(144, 108, 512, 384, type, 4, app.font);
        dialog.view_bitmaps = true;
        dialog.run();
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace qrv2;
    if (argc != 2 || !init_sdl(editor_settings, 0)) return 1;
    int status = 1;
    {
        TtfFontPtr font = open_interface_font("fonts/lucon.ttf");
        if (font) {
            Application app(font.get(), editor_pane_makers());
            status = run_dialog(app, argv[1]) ? 0 : 1;
        }
    }
    shutdown_sdl();
    return status;
}
