// The screen of the section "recomendaciones": the prioritised list
// (Alta / Media / Baja).
#pragma once

#include "scan/record.h"

class QWidget;

namespace norvesta {

// Builds the screen into parent (the cleared content panel, which has a
// QVBoxLayout with no margins): one panel, added to parent->layout(). data is
// the stored record, or null before the first scan.
void _screen_recomendaciones(QWidget* parent, const ScanRecord* data);

}  // namespace norvesta
