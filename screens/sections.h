// The sections of the dashboard, in sidebar order: one list from which the
// window builds its sidebar, its section-bar titles and its navigation, and
// which the tests walk.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "screens/section_data.h"

class QWidget;

namespace norvesta {

class Panel;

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
