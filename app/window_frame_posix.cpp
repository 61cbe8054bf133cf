// Outside Windows the window manager draws the frame in its own colours.
#include "app/window_frame.h"

namespace norvesta {

FrameSystem system_frame() { return {}; }

}  // namespace norvesta
