// The screen of the section "recomendaciones": the prioritised list
// (Alta / Media / Baja).
#pragma once

#include "screens/section_data.h"

namespace norvesta {

class Panel;

// Adds the section's cards to its screen panel (see CardsBuilder in screens/sections.h).
void _screen_recomendaciones(Panel* screen, const SectionData& data);

}  // namespace norvesta
