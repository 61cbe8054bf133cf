// The screen of the section "prevanta" (Prevanta Score™): the overall
// score, the eight category scores and how each is computed.
#pragma once

#include "screens/section_data.h"

namespace norvesta {

class Panel;

// Adds the section's cards to its screen panel (see CardsBuilder in screens/sections.h).
void _screen_prevanta(Panel* screen, const SectionData& data);

}  // namespace norvesta
