// What the start-up benchmarks measure with: seconds since boot on the clock
// /proc/<pid>/stat's start time uses, fields of /proc/self/status, and the
// moment a window is first painted and that frame handed on.
#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <unistd.h>

namespace norvesta::bench {

inline double boot_seconds_now() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

inline double process_start_seconds() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Field 2 (the command name) may hold spaces: count fields after ')'.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i) {
    }
    return std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

inline std::string status_field(const std::string& name) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + ":", 0) == 0)
            return line.substr(name.size() + 1);
    return "?";
}

// Installed on the application: the first paint of any widget of target's
// window, and the end of the event loop's turn that painted it.
struct FirstPaint : QObject {
    QWidget* target = nullptr;
    double painted = -1;
    double flushed = -1;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A root covered by opaque panels gets no paint of its own, so the
        // first one may go to a descendant.
        if (painted < 0 && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == target) {
            painted = boot_seconds_now();
            QTimer::singleShot(0, this, [this] { flushed = boot_seconds_now(); });
        }
        return false;
    }
};

}  // namespace norvesta::bench
