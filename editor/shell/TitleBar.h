// The title bars across the top of the six views: the buttons that move
// between the views and that load and save the whole game, and the view's
// caption.
#pragma once

#include "editor/ui/Pane.h"

namespace qrv2 {

class Application;
enum class ViewMode : int;

// One class for the six bars, which differ only in their buttons, caption
// and BACK; the named subclasses below build each. Owns its buttons; every
// state it changes is the Application's.
class TitleBar : public Pane {
public:
    TitleBar(int x, int y, int w, int h, Application* app, TTF_Font* font, ViewMode view);

    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    // False for QUIT, true for every other id.
    bool button(int id) override;

    Application* app;  // not owned
    ViewMode bar_view; // the view this bar belongs to

private:
    void back();
    void open_editor(ViewMode target);
    void load();
    void save();
    void message(const char* text);
};

class GameTitleBar : public TitleBar {
public:
    GameTitleBar(int x, int y, int w, int h, Application* app, TTF_Font* font);
};
class MapTitleBar : public TitleBar {
public:
    MapTitleBar(int x, int y, int w, int h, Application* app, TTF_Font* font);
};
class RoomTitleBar : public TitleBar {
public:
    RoomTitleBar(int x, int y, int w, int h, Application* app, TTF_Font* font);
};
class ObjectTitleBar : public TitleBar {
public:
    ObjectTitleBar(int x, int y, int w, int h, Application* app, TTF_Font* font);
};
class GrabberTitleBar : public TitleBar {
public:
    GrabberTitleBar(int x, int y, int w, int h, Application* app, TTF_Font* font);
};
class InterfaceTitleBar : public TitleBar {
public:
    InterfaceTitleBar(int x, int y, int w, int h, Application* app, TTF_Font* font);
};

}  // namespace qrv2
