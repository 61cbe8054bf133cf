// The screen of the section "informes": the complete plain-text report,
// the buttons that copy it, or the JSON record, to the clipboard and the one
// that saves it as a document (screens/report_saving.h).
#pragma once

#include "screens/section_data.h"

namespace norvesta {

class Panel;

// Adds the section's cards to its screen panel (see CardsBuilder in screens/sections.h).
void _screen_informes(Panel* screen, const SectionData& data);

}  // namespace norvesta
