// Scores of a scan record: overall, per category and per hardware card.
// Plain functions of the record, no Qt.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "scan/record.h"

namespace norvesta::inventory {
struct ExtendedInventory;
}

namespace norvesta::scoring {

// A whole number from 0 to 100, or not measurable ("N/D"), with a one-line
// Spanish reason ("8 hilos, frecuencia máx. 3600 MHz", "Windows no informó
// ningún antivirus"). A value that was not obtained gives N/D, never a low
// score. The tables behind every score are in scoring/model.h.
struct Score {
    std::optional<int> value;
    std::string reason;
    std::string text() const { return value ? std::to_string(*value) : std::string("N/D"); }
    bool operator==(const Score&) const = default;
};

enum class Category { Cpu, Ram, Disk, Gpu, Security, Stability, Temperature, Updates };
inline constexpr std::array<Category, 8> CATEGORIES = {
    Category::Cpu,      Category::Ram,       Category::Disk,        Category::Gpu,
    Category::Security, Category::Stability, Category::Temperature, Category::Updates,
};
// "CPU", "RAM", "DISCO", "GPU", "SEGURIDAD", "ESTABILIDAD", "TEMPERATURA", "ACTUALIZACIONES"
const char* category_name(Category category);

// The cards of the hardware screen.
enum class Card { Processor, Memory, Storage, Gpu, Motherboard };

struct Scores {
    std::array<Score, 8> categories;  // in CATEGORIES order
    // The rounded mean of the measured categories, or N/D when fewer than
    // OVERALL_MIN_CATEGORIES were measured; its reason says over how many.
    Score overall;
    int measured = 0;  // categories with a value
    const Score& of(Category c) const { return categories[static_cast<std::size_t>(c)]; }
    Score card(Card card) const;
};

// With the extended inventory (collected after the scan), the categories it
// knows more about use its facts; a part of it that was not obtained leaves
// the scan's own reading in place.
Scores score_record(const ScanRecord& record, const inventory::ExtendedInventory* extended = nullptr);

// How a shown score is coloured: 80 and above good, 50 to 79 fair, below 50
// poor, N/D unknown.
enum class Tone { Good, Fair, Poor, Unknown };
Tone tone_of(const Score& score);

}  // namespace norvesta::scoring
