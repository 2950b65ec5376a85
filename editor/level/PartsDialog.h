// The parts dialog of the parts pane's PARTS button: which bitmap slot
// each of an object type's parts shows, on which part it hangs by which hot
// spots, and in which order the parts are drawn, with a live preview.
#pragma once

#include "editor/ui/Dialog.h"
#include "foundation/SurfacePtr.h"

#include <map>

namespace qrv2 {

class ObjectType;

// Works on copies and writes them into the type on ACCEPT only; CANCEL,
// F12 or closing the window leave the type as it was.
class PartsDialog : public Dialog {
public:
    static constexpr int max_parts = 16;

    PartsDialog(int x, int y, int w, int h, ObjectType* object_type, int zoom, TTF_Font* font);

    // Also takes the selected part's shade at the step's time; a picture
    // drawn in another shade makes the dialog dirty.
    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    // The parts in drawing order: ascending precedence, equal ones in part
    // order; part 0 alone with fewer than two parts. Answers the count.
    int drawing_order(int order[max_parts]) const;
    // Where part s's cross goes (content pixels): the preview origin moved
    // along the links from s up to the root.
    void part_position(int s, int* px, int* py) const;

    ObjectType* object_type;  // not owned
    int part_count;           // 1 to 16
    int selected_part = 0;
    int bitmap[max_parts] = {};      // bitmap slot, -1 none
    int parent[max_parts] = {};
    int link_a[max_parts] = {};      // hot spot on the parent's bitmap (LA)
    int link_b[max_parts] = {};      // hot spot on the part's own bitmap (LB)
    int precedence[max_parts] = {};
    bool view_bitmaps = false;       // the preview shows bitmaps, else outlines
    int preview_origin_x = 0, preview_origin_y = 0;
    int preview_width = 0, preview_height = 0;
    int zoom;

private:
    // The selected part is drawn as a picture, the one thing that pulses.
    bool is_pulsing() const;
    // A slot's tile size and hot spots as the preview takes them: a slot
    // that is negative, past the slots or without a picture measures 0 by 0,
    // and a hot spot it lacks counts as 0, 0.
    void slot_size(int slot, int* w, int* h) const;
    void hot_spot(int slot, int k, int* hx, int* hy) const;
    int hot_spots_of(int slot) const;
    void edit_precedence();
    void choose_tile();

    // A slot's picture at the preview's zoom, made at its first drawing and
    // kept while the dialog is open (its tiles do not change meanwhile):
    // the pulse redraws the preview at nearly every step.
    SDL_Surface* zoomed_picture(int slot);

    int pulse = 0;         // the selected part's shade at the last step, percent
    int drawn_pulse = -1;  // the shade of the last drawing; -1 before it
    struct ZoomedPicture {
        int zoom = 0;
        SurfacePtr picture;
    };
    std::map<int, ZoomedPicture> zoomed;  // by slot
};

}  // namespace qrv2
