// The screen of the section "prevanta" (Prevanta Score™): the overall
// score, the eight category scores and how each is computed.
#pragma once

#include "screens/sections.h"

namespace norvesta {

// Adds the section's cards to its screen panel (see CardsBuilder).
void _screen_prevanta(Panel* screen, const SectionData& data);

}  // namespace norvesta
