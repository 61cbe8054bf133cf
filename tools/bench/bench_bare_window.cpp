// The floor of the dashboard's start-up figures (not a test): an empty Qt
// widget window of the dashboard's size, timed from process start to its
// first paint and measured once that frame is out, with the same lines as
// norvesta-bench-startup prints.
//
//   xvfb-run -a -s "-screen 0 1100x720x24" build/bin/norvesta-bench-bare-window
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <iostream>

#include <unistd.h>

#include "bench/startup_probe.h"

int main(int argc, char** argv) {
    using namespace norvesta::bench;
    const double start = process_start_seconds();
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1100, 720);
    FirstPaint probe;
    probe.target = &window;
    app.installEventFilter(&probe);
    window.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (probe.flushed >= 0)
            QApplication::quit();
    });
    poll.start(5);
    QApplication::exec();
    std::cout << "first paint:  " << static_cast<int>((probe.painted - start) * 1000) << " ms after process start\n"
              << "first frame:  " << static_cast<int>((probe.flushed - start) * 1000)
              << " ms after process start (clock tick " << 1000 / sysconf(_SC_CLK_TCK) << " ms)\n"
              << "RSS idle:     " << status_field("VmRSS") << "\n"
              << "peak RSS:     " << status_field("VmHWM") << "\n";
    return 0;
}
