// The screen of the section "informes": the complete plain-text report
// and the buttons that copy it, or the JSON record, to the clipboard.
#pragma once

#include "scan/record.h"

class QWidget;

namespace norvesta {

// Builds the screen into parent (the cleared content panel, which has a
// QVBoxLayout with no margins): one panel, added to parent->layout(). data is
// the stored record, or null before the first scan.
void _screen_informes(QWidget* parent, const ScanRecord* data);

}  // namespace norvesta
