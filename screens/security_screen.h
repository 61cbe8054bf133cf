// The screen of the section "seguridad": antivirus products, the SEGURIDAD
// and ACTUALIZACIONES scores and the security advice.
#pragma once

#include "screens/sections.h"

namespace norvesta {

// Adds the section's cards to its screen panel (see CardsBuilder).
void _screen_seguridad(Panel* screen, const SectionData& data);

}  // namespace norvesta
