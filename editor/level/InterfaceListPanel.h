// The INTERFACE view's panel: the list of the game's interfaces whose
// selection is the current interface, the check list of the planes the
// canvas shows, the plane, mode and grid controls, the size entries and the
// plane clipboard operations.
#pragma once

#include "editor/shell/PaneMakers.h"
#include "editor/ui/CheckListBox.h"
#include "editor/ui/ListBox.h"

#include <memory>

namespace qrv2 {

class Application;
class Interface;

// Built once by the Application; owns its two list boxes and their texts.
// Everything it edits is the Application's or its game's.
class InterfaceListPanel : public Pane {
public:
    InterfaceListPanel(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;  // always true
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    // False for every id: one button per press.
    bool button(int id) override;

    // Whether the canvas shows plane p (0 to 15): its line's mark.
    bool is_plane_shown(int plane) const;
    // After a new game replaced the old one: the names are rebuilt and no
    // interface is selected.
    void forget_game();
    // Both list boxes repaint.
    void mark_boxes_dirty();

    Application* app;  // not owned
    // The texts come before the boxes over them, so the boxes go first.
    List<char> plane_names;      // owning: "Plane %i" per plane of the current interface
    List<char> interface_names;  // owning copies of the game's names; empty = rebuild
    std::unique_ptr<CheckListBox> plane_box;    // marks: the planes the canvas shows
    std::unique_ptr<ListBox> interface_box;     // selection: the current interface

private:
    void rebuild_names();
    void interface_menu(int line);
    void size_entries();
    void clear_planes();
    void copy_planes();
    void paste();
    void new_interface();
};

// The panel of an Application built with the level panes' makers.
InterfaceListPanel& interface_list_panel(const Application& app);
// Chains the panel's part onto the makers' hooks: mark_all_dirty repaints
// its two list boxes, a replaced game drops the old names and selection.
void add_interface_panel_hooks(PaneMakers& makers);

}  // namespace qrv2
