// The OBJECT view's SAMPLES tab: the game's named sound effects with their
// files, a button that adds one from a sound file, and per sample a menu to
// listen to it, rename it or delete it while nothing in the game uses it.
#pragma once

#include "editor/ui/Pane.h"

#include <string>

namespace qrv2 {

class Application;
class Game;
class Sample;

// Keeps no state of its own: the list is the game's, read at every step and
// draw. Owns its button only.
class SamplesPane : public Pane {
public:
    SamplesPane(int x, int y, int w, int h, Application* application, TTF_Font* font);

    // A fresh left or right press on either line of a sample opens its menu;
    // always true.
    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    // NEW SAMPLE (1); always true.
    bool button(int id) override;

    Application* application;  // not owned

private:
    // The content y of the top of sample i's block.
    int block_top(int i) const;
    void listen(const Sample& sample);
    void rename(Sample& sample);
    void refuse(const std::string& text);
    void add_sample();
};

// What keeps a sample from being deleted: the refusal naming the first
// holder of the game that uses it (object types first, in list order, then
// rooms, maps, interfaces, the game script and the application scripts);
// empty when nothing does.
std::string sample_in_use_message(const Game& game, const Sample* sample);

}  // namespace qrv2
