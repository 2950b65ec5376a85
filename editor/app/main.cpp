// Qrv2Editor takes no arguments: it edits default.qv2 of its working
// directory, or an empty game, and loads and saves games from there.
#include "editor/app/editor_panes.h"
#include "editor/shell/editor_main.h"

int main() { return qrv2::editor_main(qrv2::editor_pane_makers()); }
