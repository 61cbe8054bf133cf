#include "app/window_frame.h"

#include <windows.h>

#include <dwmapi.h>

#include <QOperatingSystemVersion>

namespace norvesta {

FrameSystem system_frame() {
    FrameSystem system;
    system.set_attribute = [](void* window, unsigned long attribute, const void* value, unsigned long size) -> long {
        return DwmSetWindowAttribute(static_cast<HWND>(window), attribute, value, size);
    };
    // Qt reads the build from RtlGetVersion, which no compatibility shim
    // rewrites.
    const int build = QOperatingSystemVersion::current().microVersion();
    system.build = build > 0 ? static_cast<unsigned long>(build) : 0;
    return system;
}

}  // namespace norvesta
