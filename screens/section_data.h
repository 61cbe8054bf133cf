// What a section's screen is built from: the stored record, its scores, its
// second look and the history of scans, as the window's session keeps them.
// Screens include this, not the list of sections.
#pragma once

#include "history/history.h"
#include "inventory/inventory.h"
#include "scan/record.h"
#include "scoring/scores.h"
#include "session/session.h"

namespace norvesta {

class LiveUsage;

// The local history of scans as the session keeps it: what Informes lists
// and what the agents and recommendations mention.
using HistoryData = session::HistoryData;

// What a section is built from. The window keeps it: the record and its
// scores are set once per scan, the extended inventory when it arrives.
struct SectionData {
    const ScanRecord* record = nullptr;       // null before the first scan
    const scoring::Scores* scores = nullptr;  // of record and, once there, extended
    // The extended inventory of this record; null while it is being
    // collected (extended_pending) or when it was not collected at all.
    const inventory::ExtendedInventory* extended = nullptr;
    bool extended_pending = false;
    // The live use the window samples while it runs; null where no one
    // keeps it (the performance section then samples for itself).
    const LiveUsage* live = nullptr;
    // Null when the window keeps no history.
    const HistoryData* history = nullptr;
    // The stored record's changes since the last kept scan, or null.
    const history::ChangesSince* changes() const {
        return history != nullptr && history->since ? &*history->since : nullptr;
    }
};

}  // namespace norvesta
