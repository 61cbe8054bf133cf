// The window's frame: the size and place it opens at on screens of every
// scaling, and the dark frame asked of Windows' desktop window manager
// (through a stand-in for DwmSetWindowAttribute).
#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/dashboard_window.h"
#include "app/window_frame.h"
#include "scan/record.h"

using norvesta::DashboardWindow;
using norvesta::FrameSystem;

namespace {

// Windows 10's frame of a resizable window at 100 % in logical pixels: the
// caption and the sizing borders (AdjustWindowRectEx).
const QMargins WIN10_FRAME(8, 31, 8, 8);
const QSize WANTED(1100, 720);

struct Call {
    void* window;
    unsigned long attribute;
    std::uint32_t value;
    unsigned long size;
};

// DwmSetWindowAttribute's stand-in: records each call and refuses the
// attributes in `refused` as Windows does the ones it does not know.
FrameSystem recording(std::vector<Call>& calls, unsigned long build, std::vector<unsigned long> refused = {}) {
    FrameSystem system;
    system.build = build;
    system.set_attribute = [&calls, refused](void* window, unsigned long attribute, const void* value,
                                             unsigned long size) -> long {
        std::uint32_t v = 0;
        std::memcpy(&v, value, std::min<std::size_t>(size, sizeof v));
        calls.push_back({window, attribute, v, size});
        for (const unsigned long r : refused)
            if (r == attribute)
                return static_cast<long>(0x80070057L - 0x100000000LL);  // E_INVALIDARG
        return 0;
    };
    return system;
}

}  // namespace

class TestWindowFrame : public QObject {
    Q_OBJECT
private slots:
    void fits_every_screen_with_its_frame() {
        struct Case {
            const char* name;
            QRect available;  // logical pixels, taskbar excluded
            QMargins frame;
            QRect client;
        };
        const Case cases[] = {
            {"1920 x 1080 at 100 %, taskbar of 40 px: wanted size, centred",
             {0, 0, 1920, 1040},
             WIN10_FRAME,
             {410, 171, 1100, 720}},
            {"just room for it", {0, 0, 1116, 759}, WIN10_FRAME, {8, 31, 1100, 720}},
            {"1366 x 768 at 100 %: full width kept, height cut", {0, 0, 1366, 728}, WIN10_FRAME, {133, 31, 1100, 689}},
            {"1920 x 1080 at 150 % (1280 x 688 logical)", {0, 0, 1280, 688}, WIN10_FRAME, {90, 31, 1100, 649}},
            {"1366 x 768 at 125 % (1093 x 584 logical): both sides cut",
             {0, 0, 1093, 584},
             WIN10_FRAME,
             {8, 31, 1077, 545}},
            {"taskbar at the top, screen left of the main one",
             {-1280, 40, 1280, 680},
             WIN10_FRAME,
             {-1190, 71, 1100, 641}},
            {"no frame known (a window manager draws it later)", {0, 0, 1100, 720}, QMargins(), {0, 0, 1100, 720}},
            {"a screen smaller than the frame", {0, 0, 12, 30}, WIN10_FRAME, {8, 31, 1, 1}},
        };
        for (const auto& c : cases) {
            const QRect client = norvesta::fitted_client_rect(c.available, c.frame, WANTED);
            QVERIFY2(client == c.client, qPrintable(QStringLiteral("%1: got %2,%3 %4x%5")
                                                        .arg(QString::fromUtf8(c.name))
                                                        .arg(client.x())
                                                        .arg(client.y())
                                                        .arg(client.width())
                                                        .arg(client.height())));
            const QRect whole = client.marginsAdded(c.frame);
            QVERIFY2(whole.top() >= c.available.top() && whole.left() >= c.available.left(), c.name);
            if (c.available.width() >= c.frame.left() + c.frame.right() + 1 &&
                c.available.height() >= c.frame.top() + c.frame.bottom() + 1)
                QVERIFY2(c.available.contains(whole), c.name);
        }
    }

    void asks_for_a_dark_frame_by_build() {
        const auto header_navy = norvesta::colorref(QColor(QString::fromLatin1(DashboardWindow::HEADER)));
        QCOMPARE(header_navy, std::uint32_t{0x00632B06});  // #062B63 as 0x00BBGGRR
        void* const hwnd = reinterpret_cast<void*>(std::uintptr_t{0x1234});
        struct Case {
            const char* name;
            unsigned long build;
            std::vector<unsigned long> refused;
            std::vector<std::pair<unsigned long, std::uint32_t>> calls;  // attribute, value
        };
        const Case cases[] = {
            {"Windows 11 23H2: dark, caption in the header's navy", 22631, {}, {{20, 1}, {35, 0x00632B06}}},
            {"Windows 11 21H2, the first with a caption colour", 22000, {}, {{20, 1}, {35, 0x00632B06}}},
            {"Windows 10 22H2: dark only", 19045, {}, {{20, 1}}},
            {"Windows 10 1809: the attribute's older number", 17763, {20}, {{20, 1}, {19, 1}}},
            {"Windows 10 22H2 refusing it: no older number tried", 19045, {20}, {{20, 1}}},
            {"caption colour refused: nothing more", 22621, {35}, {{20, 1}, {35, 0x00632B06}}},
        };
        for (const auto& c : cases) {
            std::vector<Call> calls;
            norvesta::ask_dark_frame(hwnd, QColor(QString::fromLatin1(DashboardWindow::HEADER)),
                                     recording(calls, c.build, c.refused));
            QVERIFY2(calls.size() == c.calls.size(), c.name);
            for (std::size_t i = 0; i < calls.size(); ++i) {
                QVERIFY2(calls[i].window == hwnd, c.name);
                QVERIFY2(calls[i].attribute == c.calls[i].first, c.name);
                QVERIFY2(calls[i].value == c.calls[i].second, c.name);
                QVERIFY2(calls[i].size == 4, c.name);  // a BOOL and a COLORREF are 4 bytes
            }
        }
        // Where there is no desktop window manager nothing is called.
        norvesta::ask_dark_frame(hwnd, Qt::black, FrameSystem{});
    }

    // The window as the program opens it: on this platform's screen, with
    // the header's navy asked for its own native window, and asked again
    // after a change of the system's theme.
    void dashboard_opens_fitted_with_its_navy_frame() {
        DashboardWindow window([] { return norvesta::ScanRecord{}; });
        std::vector<Call> calls;
        norvesta::show_fitted(window, recording(calls, 22631));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Each side is the wanted one, or the frame spans the screen that way.
        const QRect available = window.screen()->availableGeometry();
        const QRect whole = window.frameGeometry();
        QVERIFY2(available.contains(whole), qPrintable(QStringLiteral("%1x%2 at %3,%4 on %5x%6")
                                                           .arg(whole.width())
                                                           .arg(whole.height())
                                                           .arg(whole.x())
                                                           .arg(whole.y())
                                                           .arg(available.width())
                                                           .arg(available.height())));
        QVERIFY(window.width() == DashboardWindow::WIDTH || whole.width() == available.width());
        QVERIFY(window.height() == DashboardWindow::HEIGHT || whole.height() == available.height());
        // The offscreen screen is 800 px wide: the case shows a cut side.
        QVERIFY(window.width() < DashboardWindow::WIDTH || window.height() < DashboardWindow::HEIGHT);

        void* const hwnd = reinterpret_cast<void*>(window.windowHandle()->winId());
        const auto navy = norvesta::colorref(QColor(QString::fromLatin1(DashboardWindow::HEADER)));
        QCOMPARE(calls.size(), std::size_t{2});
        QCOMPARE(calls[0].window, hwnd);
        QCOMPARE(calls[0].attribute, norvesta::DWM_USE_IMMERSIVE_DARK_MODE);
        QCOMPARE(calls[1].window, hwnd);
        QCOMPARE(calls[1].attribute, norvesta::DWM_CAPTION_COLOR);
        QCOMPARE(calls[1].value, navy);

        QEvent change(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(window.windowHandle(), &change);
        QTRY_COMPARE(calls.size(), std::size_t{4});
        QCOMPARE(calls[3].attribute, norvesta::DWM_CAPTION_COLOR);
        QCOMPARE(calls[3].value, navy);
    }
};

QTEST_MAIN(TestWindowFrame)
#include "test_window_frame.moc"
