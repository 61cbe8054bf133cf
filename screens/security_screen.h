// The screen of the section "seguridad": antivirus products, the SEGURIDAD
// and ACTUALIZACIONES scores and the security advice.
#pragma once

#include "scan/record.h"

class QWidget;

namespace norvesta {

// Builds the screen into parent (the cleared content panel, which has a
// QVBoxLayout with no margins): one panel, added to parent->layout(). data is
// the stored record, or null before the first scan.
void _screen_seguridad(QWidget* parent, const ScanRecord* data);

}  // namespace norvesta
