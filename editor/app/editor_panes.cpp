/*
 * Starts from the shell's default pane makers and lets the script, level and test-play folders
 * each add theirs, in that order.
 */
#include "editor/app/editor_panes.h"

#include "editor/level/level_panes.h"
#include "editor/script/script_editors.h"
#include "editor/testplay/test_play_maker.h"

namespace qrv2 {

PaneMakers editor_pane_makers()
{
    PaneMakers makers = default_pane_makers();
    add_script_editors(makers);
    add_level_pane_makers(makers);
    add_test_play(makers);
    return makers;
}

}  // namespace qrv2
