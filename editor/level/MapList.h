// The GAME view's list of the edited game's maps: a picture, the name and
// the counts of each map, the menus that edit, rename and delete maps, and
// the buttons that add a map, switch the pictures' style and preview the
// whole game.
#pragma once

#include "editor/ui/Pane.h"

#include <vector>

namespace qrv2 {

class Application;
class Game;
class Map;

// Where one map's row lies, in content pixels.
struct MapRow {
    Map* map;
    int y;       // top of the row
    int width;   // picture area: placed rooms' span in tiles, at least 64
    int height;
};

// The rows of the game's maps in list order under a heading of font height
// fh; drawing, sizing and hit tests share them.
std::vector<MapRow> map_rows(const Game& game, int fh);

// Owned by the Application; the maps belong to its game.
class MapList : public Pane {
public:
    MapList(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    bool event(const SDL_Event& event) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    Application* app;  // not owned

private:
    void name_menu(Map& map, std::vector<Map*>& doomed);
    void picture_menu(Map& map, std::vector<Map*>& doomed);
    void new_map();
    void preview();
};

}  // namespace qrv2
