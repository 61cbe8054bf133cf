// The summary screen of the section "resumen".
#pragma once

#include <string>

#include "scan/record.h"
#include "scoring/scores.h"

class QWidget;

namespace norvesta {

class Panel;

// The identity card (its "Sistema" row saying `system`), the four headline
// cards, the overall score and the categories, added to the section's screen
// panel.
void resumen_cards(Panel* screen, const ScanRecord& data, const scoring::Scores& scores, const std::string& system);

// The whole screen into parent (the cleared content panel, a QVBoxLayout
// with no margins), with the scores the window already has (they take the
// extended inventory into account once it is there) or, without them, the
// record's own.
void _screen_resumen(QWidget* parent, const ScanRecord& data, const scoring::Scores& scores);
void _screen_resumen(QWidget* parent, const ScanRecord& data);

}  // namespace norvesta
