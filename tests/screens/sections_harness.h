// Builds a further section's screen into a stand-alone content panel the way
// the window does (QVBoxLayout, no margins; width of the canvas, height of the
// content), for the section tests and the screenshot tool.
#pragma once

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screens/agents_screen.h"
#include "screens/performance_screen.h"
#include "screens/recommendations_screen.h"
#include "screens/reports_screen.h"
#include "screens/score_screen.h"
#include "screens/security_screen.h"
#include "screens/software_screen.h"

namespace norvesta::sections {

using Builder = void (*)(QWidget*, const ScanRecord*);

struct Section {
    const char* key;
    Builder build;
};

inline const std::vector<Section>& all() {
    static const std::vector<Section> table = {
        {"rendimiento", _screen_rendimiento}, {"seguridad", _screen_seguridad},
        {"prevanta", _screen_prevanta},       {"agentes", _screen_agentes},
        {"software", _screen_software},       {"informes", _screen_informes},
        {"recomendaciones", _screen_recomendaciones},
    };
    return table;
}

// Content widths of a 1100 x 720 and an 800 x 600 window: minus the 200-px
// sidebar and the 12-px scrollbar.
inline constexpr int WIDE = 1100 - 200 - 12;
inline constexpr int NARROW = 800 - 200 - 12;

// Lays cf out at width w and the height its content asks for.
inline void fit(QWidget* cf, int w) {
    for (int round = 0; round < 3; ++round) {
        QLayout* l = cf->layout();
        l->activate();
        const int h = l->hasHeightForWidth() ? l->totalHeightForWidth(w) : l->totalSizeHint().height();
        cf->setGeometry(0, 0, w, std::max(h, 1));
        QApplication::processEvents();
    }
}

inline std::unique_ptr<QWidget> build(Builder builder, const ScanRecord* data, int w) {
    auto cf = std::make_unique<QWidget>();
    cf->setAttribute(Qt::WA_DontShowOnScreen);
    auto* l = new QVBoxLayout(cf.get());
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    builder(cf.get(), data);
    cf->resize(w, 100);
    cf->show();
    fit(cf.get(), w);
    return cf;
}

}  // namespace norvesta::sections
