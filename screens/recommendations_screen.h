// The screen of the section "recomendaciones": the prioritised list
// (Alta / Media / Baja).
#pragma once

#include "screens/sections.h"

namespace norvesta {

// Adds the section's cards to its screen panel (see CardsBuilder).
void _screen_recomendaciones(Panel* screen, const SectionData& data);

}  // namespace norvesta
