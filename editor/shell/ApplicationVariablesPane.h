// The GAME view's pane of the application: one line per application state
// with its script, and the application variables, whose eight built-in ones
// keep their names.
#pragma once

#include "editor/shell/VariablesPane.h"

namespace qrv2 {

// Owns nothing but its buttons; the state scripts and variables are the
// edited game's.
class ApplicationVariablesPane : public VariableLinesPane {
public:
    ApplicationVariablesPane(int x, int y, int w, int h, Application* app, TTF_Font* font);

    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool cycle(int screen_x, int screen_y) override;
    bool button(int id) override;

protected:
    // By name: a user variable given a built-in name is kept as one.
    bool is_builtin(const Variable& variable) const override;

private:
    int variables_y() const;  // the first variable line
};

}  // namespace qrv2
