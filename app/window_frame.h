// The window's frame on the desktop: where it opens and at what size, so that
// it fits the screen whatever its scaling, and on Windows a dark title bar
// over the dark-navy window, whatever the system's light or dark setting.
#pragma once

#include <cstdint>
#include <functional>

#include <QColor>
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace norvesta {

// The top-level window's client area (without the frame) for a wanted client
// size: `available` is the screen's area less the taskbar, `frame` the title
// bar and borders around the client area, all in the same (logical) pixels.
// The wanted size where it fits with the frame, centred; otherwise each side
// as long as fits. The frame's top-left corner, and so the title bar, never
// lies outside `available`.
QRect fitted_client_rect(const QRect& available, const QMargins& frame, const QSize& wanted);

// What the frame asks of Windows' desktop window manager.
struct FrameSystem {
    // DwmSetWindowAttribute(window, attribute, value, size); an HRESULT, below
    // zero when refused. Empty where there is no such thing.
    std::function<long(void* window, unsigned long attribute, const void* value, unsigned long size)> set_attribute;
    // The Windows build (19045, 22631, …); 0 where unknown.
    unsigned long build = 0;
};

// The desktop window manager's attributes of the frame.
inline constexpr unsigned long DWM_USE_IMMERSIVE_DARK_MODE = 20;
// The same attribute's number on Windows 10 before 20H1 (builds below 19041).
inline constexpr unsigned long DWM_USE_IMMERSIVE_DARK_MODE_BEFORE_20H1 = 19;
// The caption's colour, from Windows 11 (build 22000) on.
inline constexpr unsigned long DWM_CAPTION_COLOR = 35;
inline constexpr unsigned long FIRST_BUILD_WITH_CAPTION_COLOR = 22000;
inline constexpr unsigned long FIRST_BUILD_OF_20H1 = 19041;

// A colour as Windows' COLORREF: 0x00BBGGRR.
std::uint32_t colorref(const QColor& colour);

// Asks for a dark frame on `window` and, where the build has it, a caption in
// `caption`. A system that refuses an attribute keeps its own frame.
void ask_dark_frame(void* window, const QColor& caption, const FrameSystem& system);

// This system's frame functions: DwmSetWindowAttribute and the running build
// on Windows, none elsewhere.
FrameSystem system_frame();

// Shows the dashboard's window: its native window made, placed to fit the
// screen it opens on with the client area 1100 x 720 where that fits, and
// its frame dark with the caption in the header's navy (asked again when
// the system's theme changes, which Qt answers with the system's frame).
void show_fitted(QWidget& window, const FrameSystem& system = system_frame());

}  // namespace norvesta
