// The OBJECT view's list of the bitmaps of one tile bank: a left click puts
// a bitmap into the chosen frame of the current object type, a right click
// deletes it, sets its masks or grabs it again; NEW BITMAP opens an image in
// the GRABBER view; "+" and "-" choose the bank.
#pragma once

#include "editor/ui/Pane.h"

#include <vector>

namespace qrv2 {

class Application;
class Game;
class Tile;

// Where one bitmap's row lies, in content pixels.
struct BitmapRow {
    Tile* tile;
    int y;  // top of the bitmap; its outline starts 2 pixels higher
};

// The bitmaps of bank in list order under a heading of font height fh.
std::vector<BitmapRow> bitmap_rows(const Game& game, int bank, int fh);

// Owned by the Application; the bitmaps belong to its game.
class BitmapList : public Pane {
public:
    BitmapList(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    Application* app;  // not owned

private:
    void left_click(Tile& tile);
    void right_click(Tile& tile, std::vector<Tile*>& doomed);
    // Asks for an image and shows it in the GRABBER view, to grab new
    // bitmaps (regrab null) or regrab again.
    void open_grabber(Tile* regrab);
};

}  // namespace qrv2
