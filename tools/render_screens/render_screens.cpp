// Renders the summary or the hardware screen of a record file to PNG, in a
// content area as wide as the dashboard's for a given window width.
//
//   QT_QPA_PLATFORM=offscreen norvesta_render_screens RECORD.json resumen|hardware WINDOW_WIDTH OUT.png
//
// The PNG holds the whole content panel (all of it, also what lies below the
// visible area), at the width the window would give it.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <fstream>
#include <iostream>

#include "scan/record.h"
#include "screens/hardware_screen.h"
#include "screens/parts.h"
#include "screens/summary_screen.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 5) {
        std::cerr << "usage: " << argv[0] << " RECORD.json resumen|hardware WINDOW_WIDTH OUT.png\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    const auto record = norvesta::record_from_json(nlohmann::ordered_json::parse(in));
    const std::string screen = argv[2];
    const int window_width = std::atoi(argv[3]);

    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setWidgetResizable(true);
    auto* cf = new norvesta::Panel(nullptr, QColor(norvesta::palette::BG));
    auto* layout = new QVBoxLayout(cf);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (screen == "resumen")
        norvesta::_screen_resumen(cf, record);
    else
        norvesta::_screen_hardware(cf, record);
    layout->addStretch(1);
    area.setWidget(cf);
    area.resize(window_width - 200, 720 - 48 - 36);
    area.show();
    app.processEvents();
    std::cout << "content width " << cf->width() << " (scrollbar " << area.verticalScrollBar()->width()
              << "), content height " << cf->height() << ", minimum width " << cf->minimumSizeHint().width() << "\n";
    // Grab at the content's own height so that nothing below the fold is lost.
    cf->resize(cf->width(),
               cf->heightForWidth(cf->width()) > 0 ? cf->heightForWidth(cf->width()) : cf->sizeHint().height());
    return cf->grab().save(QString::fromLocal8Bit(argv[4])) ? 0 : 1;
}
