// The hardware screen of the section "hardware": one card per component.
#pragma once

#include "scan/record.h"

class QWidget;

namespace norvesta {

// Builds the screen into parent (the cleared content panel, which has a
// QVBoxLayout with no margins): one panel, added to parent->layout().
void _screen_hardware(QWidget* parent, const ScanRecord& data);

}  // namespace norvesta
