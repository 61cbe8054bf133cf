// The screen of the section "agentes": the diagnosis agents, local rules
// run over the stored record.
#pragma once

#include "screens/section_data.h"

namespace norvesta {

class Panel;

// Adds the section's cards to its screen panel (see CardsBuilder in screens/sections.h).
void _screen_agentes(Panel* screen, const SectionData& data);

}  // namespace norvesta
