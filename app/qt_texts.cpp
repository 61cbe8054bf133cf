#include "app/qt_texts.h"

#include <QCoreApplication>
#include <QTranslator>

namespace norvesta {

bool install_spanish_qt_texts(QCoreApplication& app) {
    // Lives as long as the application: Qt keeps only a pointer to it.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/i18n/qtbase_es.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace norvesta
