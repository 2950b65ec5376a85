/*
 * Installs two factories in makers; each turns a request's rectangle and targets into a new dialog
 * owned by the returned pointer. The script dialog gets the request's action, condition, value and
 * context; the animation dialog gets its animation and type.
 */
#include "editor/script/script_editors.h"

#include "editor/script/AnimationDialog.h"
#include "editor/script/ScriptDialog.h"

namespace qrv2 {

void add_script_editors(PaneMakers& makers)
{
    makers.script_editor = [](Application* app, const ScriptEditorRequest& request,
                              TTF_Font* font) -> std::unique_ptr<Dialog> {
        return std::make_unique<ScriptDialog>(request.x, request.y, request.w, request.h,
                                              request.action, request.condition, request.value,
                                              app, request.context, font);
    };
    makers.animation_editor = [](Application* app, const AnimationEditorRequest& request,
                                 TTF_Font* font) -> std::unique_ptr<Dialog> {
        return std::make_unique<AnimationDialog>(request.x, request.y, request.w, request.h,
                                                 request.animation, request.type, app, font);
    };
}

}  // namespace qrv2
