// The screen of the section "software": operating system, antivirus
// products and the scan date.
#pragma once

#include "scan/record.h"

class QWidget;

namespace norvesta {

// Builds the screen into parent (the cleared content panel, which has a
// QVBoxLayout with no margins): one panel, added to parent->layout(). data is
// the stored record, or null before the first scan.
void _screen_software(QWidget* parent, const ScanRecord* data);

}  // namespace norvesta
