// The screen of the section "rendimiento": the CPU, RAM, DISCO and GPU
// scores as bars and a live strip of processor and memory use, refreshed
// every second while the section is shown (also before the first scan).
#pragma once

#include "scan/record.h"

class QWidget;

namespace norvesta {

// Builds the screen into parent (the cleared content panel, which has a
// QVBoxLayout with no margins): one panel, added to parent->layout(). data is
// the stored record, or null before the first scan.
void _screen_rendimiento(QWidget* parent, const ScanRecord* data);

}  // namespace norvesta
