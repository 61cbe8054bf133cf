// The sections of the dashboard, in sidebar order: one list from which the
// window builds its sidebar, its section-bar titles and its navigation, and
// which the tests walk.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history.h"
#include "inventory/inventory.h"
#include "scan/record.h"
#include "scoring/scores.h"

class QWidget;

namespace norvesta {

class LiveUsage;
class Panel;

// The local history of scans as the window keeps it: what Informes lists
// and what the agents and recommendations mention.
struct HistoryData {
    std::vector<history::Entry> entries;  // newest first
    std::vector<std::string> damaged;     // files that could not be read
    // Files in the history's folder that are not kept scans: how many, and
    // the first names (see history::Listing).
    std::size_t foreign_count = 0;
    std::vector<std::string> foreign;
    // The list is being read (off the window's thread).
    bool reading = false;
    std::string error;  // why the stored record could not be kept; empty when it was
    // The stored record's changes since the scan kept before it; nothing
    // until it is kept.
    std::optional<history::ChangesSince> since;
    // The stored record is being kept and its changes worked out.
    bool since_pending = false;
    // Works out the changes between two kept scans (older, newer) off the
    // window's thread and hands them to `done` on it; nothing when one
    // cannot be read.
    using CompareDone = std::function<void(std::optional<history::ChangesSince>)>;
    std::function<void(const std::string&, const std::string&, CompareDone done)> compare;
    // Asks for confirmation, then empties the history (posted: it rebuilds
    // the section).
    std::function<void()> clear;
};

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

// Fills the screen panel of a section (BG, inner padding 16 x 12, already in
// the content panel) with its cards; the caller closes it with a stretch.
// Everything it creates is a child of `screen`, and it keeps no pointer to
// it: leaving the section destroys the screen with its timers and
// connections. A screen that navigates by itself must post the call.
// `data` outlives the screen and is updated in place (the extended inventory
// arriving), so a screen that refreshes itself may read it again.
// Every section's screen is built by one of these.
using CardsBuilder = void (*)(Panel* screen, const SectionData& data);
// What the window calls to build a section into the content panel.
using ScreenBuilder = std::function<void(QWidget* cf, const SectionData& data)>;

struct Section {
    const char* key;    // "resumen"
    const char* label;  // sidebar button: "Resumen" (UTF-8)
    const char* title;  // section bar: "  Resumen del equipo" (UTF-8)
    // Before the first scan the window shows the welcome screen instead.
    bool needs_record = true;
    // Rebuilt when the extended inventory arrives while it is shown.
    bool uses_extended = false;
    ScreenBuilder build;
};

// A section whose screen is a stack of cards filled by `cards`.
ScreenBuilder cards_screen(const char* object_name, CardsBuilder cards);

// The nine sections in sidebar order.
const std::vector<Section>& all_sections();
const Section* find_section(const std::vector<Section>& list, std::string_view key);

// Builds a section into the empty content panel cf (a QVBoxLayout with no
// margins and no spacing): the welcome screen when it needs a record and
// there is none, else its screen.
void build_section(const Section& section, QWidget* cf, const SectionData& data);

}  // namespace norvesta
