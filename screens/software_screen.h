// The screen of the section "software": the operating system and how it is
// kept up to date, the programs that start with the machine and the
// installed programs (a sortable, filterable table), from the extended
// inventory once it has arrived.
#pragma once

#include "screens/section_data.h"

namespace norvesta {

class Panel;

// Adds the section's cards to its screen panel (see CardsBuilder in screens/sections.h).
void _screen_software(Panel* screen, const SectionData& data);

}  // namespace norvesta
