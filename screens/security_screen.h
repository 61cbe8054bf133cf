// The screen of the section "seguridad": antivirus products, the SEGURIDAD
// and ACTUALIZACIONES scores and the security advice.
#pragma once

#include "screens/section_data.h"

namespace norvesta {

class Panel;

// Adds the section's cards to its screen panel (see CardsBuilder in screens/sections.h).
void _screen_seguridad(Panel* screen, const SectionData& data);

}  // namespace norvesta
