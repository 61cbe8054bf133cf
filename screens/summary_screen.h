// The summary screen of the section "resumen".
#pragma once

#include "scan/record.h"
#include "scoring/scores.h"

class QWidget;

namespace norvesta {

// Builds the screen into parent (the cleared content panel, which has a
// QVBoxLayout with no margins): one panel, added to parent->layout().
void _screen_resumen(QWidget* parent, const ScanRecord& data);
// The same with the scores the window already has (they take the extended
// inventory into account once it is there).
void _screen_resumen(QWidget* parent, const ScanRecord& data, const scoring::Scores& scores);

}  // namespace norvesta
