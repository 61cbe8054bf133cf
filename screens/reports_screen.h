// The screen of the section "informes": the complete plain-text report
// and the buttons that copy it, or the JSON record, to the clipboard.
#pragma once

#include "screens/sections.h"


namespace norvesta {

// Adds the section's cards to its screen panel (see CardsBuilder).
void _screen_informes(Panel* screen, const SectionData& data);

}  // namespace norvesta
