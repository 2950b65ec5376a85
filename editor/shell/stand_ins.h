// STAND-INS, until the room editor and the samples pane arrive: the four
// ROOM and OBJECT view panes with the constructors those will have. They draw
// and take nothing. Each later piece of work deletes its own classes from
// this file.
#pragma once

#include "editor/ui/Pane.h"

namespace qrv2 {

class Application;

// A pane that keeps the Application it was built with and nothing else.
class StandInPane : public Pane {
public:
    StandInPane(int x, int y, int w, int h, Application* app, TTF_Font* font)
        : Pane(x, y, w, h, font), app(app)
    {
    }
    Application* app;  // not owned
};

class SamplesPane : public StandInPane {
    using StandInPane::StandInPane;
};
class RoomPalette : public StandInPane {
    using StandInPane::StandInPane;
};
class RoomCanvas : public StandInPane {
    using StandInPane::StandInPane;
};
class RoomEditPanel : public StandInPane {
    using StandInPane::StandInPane;
};

}  // namespace qrv2
