/*
 * Defined here, where InterfaceInstance is complete, so unique_ptr can delete it.
 */
#include "runtime/Viewport.h"

#include "runtime/InterfaceInstance.h"

namespace qrv2 {

Viewport::Viewport() : rect{0, 0, 0, 0} {}

Viewport::~Viewport() = default;

}  // namespace qrv2
