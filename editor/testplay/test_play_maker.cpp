/*
 * Installs a factory that builds the test-play preview dialog for a room on the editor's selected
 * map, at 40,40 with a size of 300 by 300.
 */
#include "editor/testplay/test_play_maker.h"

#include "editor/shell/Application.h"
#include "editor/testplay/PreviewDialog.h"

namespace qrv2 {

void add_test_play(PaneMakers& makers)
{
    makers.test_play = [](Application* app, Room* room, TTF_Font* font) -> std::unique_ptr<Dialog> {
        return std::make_unique<PreviewDialog>(40, 40, 300, 300, app->game.get(),
                                               app->selection.map, room, font, app->statistics);
    };
}

}  // namespace qrv2
