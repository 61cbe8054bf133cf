// How things stand, as tones for the screens to colour: the judgement is
// made here, the screens only map a tone to a colour.
#pragma once

#include <string>
#include <string_view>

#include "advice/verdict.h"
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

// The closing line of a card with nothing to advise, and its tone: Good (a
// clean bill) only when there was enough to judge by and nothing of the
// second look is still missing or being analysed; else Unknown.
struct Closing {
    std::string text;
    scoring::Tone tone = scoring::Tone::Unknown;
};
// Recomendaciones with no recommendation: good shape needs the overall score.
Closing nothing_to_recommend(const scoring::Scores& scores, Look look, const inventory::ExtendedInventory* extended);
// Seguridad with no advice: nothing pending needs Seguridad and
// Actualizaciones measured.
Closing no_security_advice(const scoring::Scores& scores, Look look, const inventory::ExtendedInventory* extended);

}  // namespace norvesta::advice
