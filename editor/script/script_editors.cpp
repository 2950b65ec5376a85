#include "editor/script/script_editors.h"

#include "editor/script/AnimationDialog.h"

namespace qrv2 {

void add_script_editors(PaneMakers& makers)
{
    makers.animation_editor = [](Application* app, const AnimationEditorRequest& request,
                                 TTF_Font* font) {
        return std::unique_ptr<Dialog>(new AnimationDialog(
            request.x, request.y, request.w, request.h, request.slot, request.type, app, font));
    };
}

}  // namespace qrv2
