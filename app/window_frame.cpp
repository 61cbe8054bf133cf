#include "app/window_frame.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "app/dashboard_window.h"
#include "screens/palette.h"

namespace norvesta {

namespace {

// Qt sets the system's frame again when the theme or the palette changes:
// ask for the dark one once more after it.
class FrameKeeper : public QObject {
public:
    FrameKeeper(QWindow* window, QColor caption, FrameSystem system)
        : QObject(window), window_(window), caption_(caption), system_(std::move(system)) {}

    void ask() { ask_dark_frame(reinterpret_cast<void*>(window_->winId()), caption_, system_); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ &&
            (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange))
            QTimer::singleShot(0, this, [this] { ask(); });
        return false;
    }

private:
    QWindow* window_;
    QColor caption_;
    FrameSystem system_;
};

}  // namespace

QRect fitted_client_rect(const QRect& available, const QMargins& frame, const QSize& wanted) {
    const QRect room = available.marginsRemoved(frame);
    const QSize size = wanted.boundedTo(room.size()).expandedTo(QSize(1, 1));
    const QPoint spare((room.width() - size.width()) / 2, (room.height() - size.height()) / 2);
    return {room.topLeft() + QPoint(std::max(0, spare.x()), std::max(0, spare.y())), size};
}

std::uint32_t colorref(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) | static_cast<std::uint32_t>(colour.green()) << 8 |
           static_cast<std::uint32_t>(colour.blue()) << 16;
}

void ask_dark_frame(void* window, const QColor& caption, const FrameSystem& system) {
    if (!system.set_attribute)
        return;
    const std::int32_t on = 1;  // a Windows BOOL
    if (system.set_attribute(window, DWM_USE_IMMERSIVE_DARK_MODE, &on, sizeof on) < 0 &&
        system.build < FIRST_BUILD_OF_20H1)
        system.set_attribute(window, DWM_USE_IMMERSIVE_DARK_MODE_BEFORE_20H1, &on, sizeof on);
    if (system.build >= FIRST_BUILD_WITH_CAPTION_COLOR) {
        const std::uint32_t colour = colorref(caption);
        system.set_attribute(window, DWM_CAPTION_COLOR, &colour, sizeof colour);
    }
}

void show_fitted(QWidget& window, const FrameSystem& system) {
    // The native window first: on Windows its frame's size is known from then
    // on, before anything is shown (elsewhere the window manager keeps the
    // title bar on screen).
    window.winId();
    QWindow* const native = window.windowHandle();
    if (const QScreen* screen = native->screen() ? native->screen() : QGuiApplication::primaryScreen())
        window.setGeometry(fitted_client_rect(screen->availableGeometry(), native->frameMargins(),
                                              QSize(DashboardWindow::WIDTH, DashboardWindow::HEIGHT)));
    auto* keeper = new FrameKeeper(native, role_colour(Role::header), system);
    keeper->ask();
    native->installEventFilter(keeper);
    window.show();
}

}  // namespace norvesta
