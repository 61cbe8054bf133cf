// The hardware screen of the section "hardware": one card per component.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "scan/record.h"
#include "scoring/scores.h"

class QWidget;

namespace norvesta {

class Panel;

// One card per component, added to the section's screen panel; with the
// second look, an adapter's real memory is marked beside the record's figure.
void hardware_cards(Panel* screen, const ScanRecord& data, const scoring::Scores& scores,
                    const inventory::ExtendedInventory* extended);
// The whole screen into parent (the cleared content panel), one panel added
// to parent->layout().
void _screen_hardware(QWidget* parent, const ScanRecord& data, const scoring::Scores& scores,
                      const inventory::ExtendedInventory* extended);
void _screen_hardware(QWidget* parent, const ScanRecord& data, const scoring::Scores& scores);
void _screen_hardware(QWidget* parent, const ScanRecord& data);

// (label, value) pairs of one component card, in display order.
using HwRows = std::vector<std::pair<std::string, std::string>>;

// A list of `total` entries cut to its shown ones in a card's rows: the line
// "… y N más" follows row number `after`.
struct CutList {
    std::size_t after = 0;
    std::size_t total = 0;
};

// Appends one component card to the screen panel (a widget whose layout is a
// vertical stack), below the cards built before it.
void hw_block(QWidget* screen, const std::string& title, const HwRows& rows, const scoring::Score& score,
              CutList cut = {});

}  // namespace norvesta
