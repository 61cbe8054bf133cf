// The screen of the section "agentes": the diagnosis agents, local rules
// run over the stored record.
#pragma once

#include "screens/sections.h"

namespace norvesta {

// Adds the section's cards to its screen panel (see CardsBuilder).
void _screen_agentes(Panel* screen, const SectionData& data);

}  // namespace norvesta
