// STAND-INS, until the samples pane arrives: the OBJECT view pane with the
// constructor it will have. It draws and takes nothing. The later piece of
// work deletes its own class from this file.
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

}  // namespace qrv2
