// How the component health readings stand, for the screens to colour them:
// the judgement is made here, the screens only map a tone to a colour.
#pragma once

#include <string_view>

#include "inventory/inventory.h"
#include "scoring/scores.h"

namespace norvesta::advice {

// How a disk's health line stands, kind being the disk's bus or media kind:
// Poor when it reports itself failing, has uncorrected read errors, has used
// up its rated life or runs critically hot; Fair when it warns, is 80 % worn
// or runs warm; else Good.
scoring::Tone disk_health_tone(const inventory::DiskHealth& disk, std::string_view kind);
// Fair when the battery keeps less than BATTERY_REPLACE_BELOW % of its design
// capacity, else Good (also when that share is not known).
scoring::Tone battery_tone(const inventory::Battery& battery);

}  // namespace norvesta::advice
