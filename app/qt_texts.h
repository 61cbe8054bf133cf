// Qt's own texts (message-box buttons, context menus) in Spanish.
#pragma once

class QCoreApplication;

namespace norvesta {

// Installs Qt's Spanish translation, built into the program, so that the
// toolkit's own buttons read "Aceptar" whatever the system's language.
// Returns false when the translation could not be loaded.
bool install_spanish_qt_texts(QCoreApplication& app);

}  // namespace norvesta
