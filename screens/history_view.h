// The history of scans in Informes: the changes since the last kept scan,
// the list of kept scans (two of which can be compared), the trend of the
// overall score and the free space on C: and "Borrar historial".
#pragma once

#include <QString>

#include "screens/section_data.h"

namespace norvesta {

class Panel;

// Adds the history's cards to the reports screen; nothing when the window
// keeps no history.
void history_cards(Panel* screen, const SectionData& data);

// "15/12/2026 10:30:00 · Puntaje 84 · 212.4 GB libres en C:"
QString history_entry_text(const history::Entry& entry);

}  // namespace norvesta
