// The screen of the section "rendimiento": a live strip of processor and
// memory use with the last minute as a chart, the uptime and the number of
// start-up programs, the five processes using most processor and most
// memory, all refreshed every second while the section is shown (also
// before the first scan); then the CPU, RAM, DISCO and GPU scores as bars.
#pragma once

#include "screens/section_data.h"

namespace norvesta {

class Panel;

// Adds the section's cards to its screen panel (see CardsBuilder in screens/sections.h); the record
// may be null (no scan yet).
void _screen_rendimiento(Panel* screen, const SectionData& data);

}  // namespace norvesta
