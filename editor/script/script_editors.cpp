#include "editor/script/script_editors.h"

namespace qrv2 {

void add_script_editors(PaneMakers& makers)
{
    (void)makers;
}

}  // namespace qrv2
