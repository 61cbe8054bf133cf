// The "Cómo se calcula" rules match the code: every row of every table in
// scoring/model.h is in the rule text, and scoring a record at that row's
// boundary gives that row's value. Text and code come from the same tables,
// so changing one without the other fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <regex>
#include <set>

#include "advice/advice.h"
#include "support/records.h"

namespace norvesta::advice {
namespace {

using scoring::Category;

std::string rule_of(const char* category) {
    for (const auto& r : scoring_rules())
        if (r.category == category)
            return r.rule;
    ADD_FAILURE() << "no rule for " << category;
    return {};
}

int score_of(const ScanRecord& r, Category c) {
    const auto s = scoring::score_record(r).of(c);
    EXPECT_TRUE(s.value.has_value()) << s.reason;
    return s.value.value_or(-1);
}

std::string gb(std::int64_t tenths) {
    return tenths % 10 == 0 ? std::to_string(tenths / 10) : GibFigure::from_tenths(tenths).text();
}

// The text a tier row reads as: "16 o más: 75", "12: 65", "menos: 10".
template <std::size_t N, class Unit>
std::string tier_piece(const scoring::Tier (&tiers)[N], std::size_t i, Unit unit, bool last_is_less) {
    const std::string bound = i == 0                       ? unit(tiers[i].from) + " o más"
                              : i + 1 == N && last_is_less ? std::string("menos")
                                                           : unit(tiers[i].from);
    return bound + ": " + std::to_string(tiers[i].value);
}

ScanRecord base() {
    ScanRecord r = fixtures::record("typical");
    r.disks.pop_back();  // one NVMe: DISCO is that disk's kind
    return r;
}

TEST(ScoringRules, CpuFromItsTables) {
    const std::string text = rule_of("CPU");
    EXPECT_NE(text.find("frecuencia máx."), std::string::npos);
    const auto& threads = scoring::CPU_THREADS;
    const auto& clocks = scoring::CPU_BASE_MHZ;
    for (std::size_t i = 0; i < std::size(threads); ++i) {
        SCOPED_TRACE(threads[i].from);
        EXPECT_NE(text.find(tier_piece(
                      threads, i, [](auto n) { return std::to_string(n); }, false)),
                  std::string::npos);
        ScanRecord r = base();
        r.cpu.threads = Count{threads[i].from};
        r.cpu.max_clock = std::to_string(clocks[0].from);
        EXPECT_EQ(score_of(r, Category::Cpu), threads[i].value + clocks[0].value);
    }
    for (std::size_t i = 0; i < std::size(clocks); ++i) {
        SCOPED_TRACE(clocks[i].from);
        EXPECT_NE(text.find(tier_piece(
                      clocks, i, [](auto n) { return std::to_string(n) + " MHz"; }, true)),
                  std::string::npos);
        ScanRecord r = base();
        r.cpu.threads = Count{threads[0].from};
        r.cpu.max_clock = std::to_string(clocks[i].from);
        EXPECT_EQ(score_of(r, Category::Cpu), threads[0].value + clocks[i].value);
        if (clocks[i].from > 1) {
            r.cpu.max_clock = std::to_string(clocks[i].from - 1);
            EXPECT_EQ(score_of(r, Category::Cpu), threads[0].value + clocks[i + 1].value);
        }
    }
}

TEST(ScoringRules, RamFromItsTable) {
    const std::string text = rule_of("RAM");
    const auto& tiers = scoring::RAM_TENTHS;
    for (std::size_t i = 0; i < std::size(tiers); ++i) {
        SCOPED_TRACE(tiers[i].from);
        EXPECT_NE(text.find(tier_piece(
                      tiers, i, [](auto t) { return gb(t) + " GB"; }, true)),
                  std::string::npos);
        if (tiers[i].from == 0)
            continue;
        // Installed: the modules add up to the tier.
        ScanRecord r = base();
        r.ram.modules = {{"DIMM", GibFigure::from_tenths(tiers[i].from), "3200"}};
        r.ram.total_gb = GibFigure::from_tenths(tiers[i].from);
        EXPECT_EQ(score_of(r, Category::Ram), tiers[i].value);
        // Usable only: met from 15/16 of the tier, not a tenth below.
        r.ram.modules.clear();
        const auto usable = (tiers[i].from * scoring::RAM_USABLE_NUM + scoring::RAM_USABLE_DEN - 1) /
                            scoring::RAM_USABLE_DEN;
        r.ram.total_gb = GibFigure::from_tenths(usable);
        EXPECT_EQ(score_of(r, Category::Ram), tiers[i].value);
        r.ram.total_gb = GibFigure::from_tenths(usable - 1);
        EXPECT_EQ(score_of(r, Category::Ram), tiers[i + 1].value);
    }
    EXPECT_NE(text.find(std::to_string(scoring::RAM_USABLE_NUM) + "/" + std::to_string(scoring::RAM_USABLE_DEN)),
              std::string::npos);
}

TEST(ScoringRules, DiscoFromItsTables) {
    const std::string text = rule_of("DISCO");
    for (const auto& k : scoring::DISK_KINDS) {
        SCOPED_TRACE(k.type);
        EXPECT_NE(text.find(std::string(k.type) + ": " + std::to_string(k.value)), std::string::npos);
        ScanRecord r = base();
        r.disks[0].type = k.type;
        r.c_free = GibFigure::from_tenths(scoring::C_FREE_CUTS[std::size(scoring::C_FREE_CUTS) - 1].below_tenths);
        EXPECT_EQ(score_of(r, Category::Disk), k.value);
    }
    for (const auto& c : scoring::C_FREE_CUTS) {
        SCOPED_TRACE(c.below_tenths);
        const bool first = &c == &scoring::C_FREE_CUTS[0];
        EXPECT_NE(text.find("quedan menos de " + gb(c.below_tenths) + (first ? " GB libres, se restan " : " GB, ") +
                            std::to_string(c.minus)),
                  std::string::npos);
        ScanRecord r = base();
        r.c_free = GibFigure::from_tenths(c.below_tenths - 1);
        // The first cut that applies.
        int minus = 0;
        for (const auto& cut : scoring::C_FREE_CUTS)
            if (c.below_tenths - 1 < cut.below_tenths) {
                minus = cut.minus;
                break;
            }
        EXPECT_EQ(score_of(r, Category::Disk), scoring::DISK_KINDS[0].value - minus);
    }
}

TEST(ScoringRules, GpuFromItsTable) {
    const std::string text = rule_of("GPU");
    const auto& tiers = scoring::GPU_VRAM_TENTHS;
    for (std::size_t i = 0; i < std::size(tiers); ++i) {
        SCOPED_TRACE(tiers[i].from);
        EXPECT_NE(text.find(tier_piece(
                      tiers, i, [](auto t) { return gb(t) + " GB"; }, true)),
                  std::string::npos);
        ScanRecord r = base();
        r.gpu[0].vram_gb = GibFigure::from_tenths(tiers[i].from);
        EXPECT_EQ(score_of(r, Category::Gpu), tiers[i].value);
    }
    EXPECT_NE(text.find("(0.0 GB): " + std::to_string(scoring::GPU_SHARED_MEMORY)), std::string::npos);
    ScanRecord r = base();
    r.gpu[0].vram_gb = GibFigure::from_tenths(0);
    EXPECT_EQ(score_of(r, Category::Gpu), scoring::GPU_SHARED_MEMORY);
}

TEST(ScoringRules, SeguridadAndEstabilidadFromTheirTables) {
    const std::string seguridad = rule_of("SEGURIDAD");
    EXPECT_NE(seguridad.find(": " + std::to_string(scoring::ANTIVIRUS_REPORTED)), std::string::npos);
    EXPECT_NE(seguridad.find(": " + std::to_string(scoring::ANTIVIRUS_NONE_REPORTED)), std::string::npos);
    ScanRecord r = base();
    EXPECT_EQ(score_of(r, Category::Security), scoring::ANTIVIRUS_REPORTED);
    r.antivirus = {NOT_DETECTED};
    EXPECT_EQ(score_of(r, Category::Security), scoring::ANTIVIRUS_NONE_REPORTED);

    const std::string estabilidad = rule_of("ESTABILIDAD");
    for (const auto& h : scoring::DISK_HEALTH) {
        SCOPED_TRACE(h.status);
        // In words with their value, never Windows' own status names.
        EXPECT_NE(estabilidad.find(std::string(h.words) + ": " + std::to_string(h.value)), std::string::npos);
        EXPECT_EQ(estabilidad.find("Healthy"), std::string::npos);
        ScanRecord d = base();
        d.disks[0].status = h.status;
        EXPECT_EQ(score_of(d, Category::Stability), h.value);
    }
}

TEST(ScoringRules, ActualizacionesFromTheSupportTable) {
    const std::string text = rule_of("ACTUALIZACIONES");
    for (const auto& s : scoring::SUPPORT_ENDS) {
        SCOPED_TRACE(s.shown);
        const int year = static_cast<int>(s.end.year());
        const auto month = static_cast<unsigned>(s.end.month()), day = static_cast<unsigned>(s.end.day());
        if (!s.earliest) {  // with its date, or among those that ended long ago
            EXPECT_TRUE(text.find(std::string(s.shown) + ", " + scoring::month_year(s.end)) != std::string::npos ||
                        (year < 2025 && text.find(s.shown) != std::string::npos));
        }
        ScanRecord r = base();
        r.os.name = std::string("Microsoft ") + s.shown + " Pro";
        const auto on = [](int y, unsigned m, unsigned d) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d 10:00:00", d, m, y);
            return std::string(buffer);
        };
        r.fecha = on(year, month, day);  // the last day: still supported, ending
        EXPECT_EQ(score_of(r, Category::Updates), scoring::SUPPORT_ENDING);
        r.fecha = on(year, month, day + 1 > 28 ? 28 : day + 1);
        if (day < 28) {
            EXPECT_EQ(score_of(r, Category::Updates), s.ended_value);
        }
        r.fecha = on(year - 2, month, day);
        EXPECT_EQ(score_of(r, Category::Updates), scoring::SUPPORT_CURRENT);
    }
    EXPECT_NE(text.find(std::to_string(scoring::SUPPORT_ENDING_MONTHS) + " meses, " +
                        std::to_string(scoring::SUPPORT_ENDING)),
              std::string::npos);
}

TEST(ScoringRules, GeneralNeedsTheMinimumItNames) {
    // The minimum as the text says it; then records with more and fewer
    // measured categories have an overall score exactly when they reach it.
    const std::string text = rule_of("GENERAL");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(al menos (\d+) de las (\d+))"))) << text;
    const int minimum = std::stoi(m.str(1));
    EXPECT_EQ(std::stoul(m.str(2)), scoring::CATEGORIES.size());

    ScanRecord r = fixtures::record("all_failed");
    std::set<int> seen;
    const auto check = [&] {
        const auto s = scoring::score_record(r);
        seen.insert(s.measured);
        EXPECT_EQ(s.overall.value.has_value(), s.measured >= minimum)
            << s.measured << " measured: " << s.overall.reason;
    };
    r.gpu = {{"Intel UHD Graphics", GibFigure::from_tenths(0)}};  // GPU
    r.antivirus = {"Windows Defender"};                           // SEGURIDAD
    check();
    r.disks = {{"ST1000DM010", "HDD", GibFigure::from_tenths(9313), "Healthy"}};  // DISCO, ESTABILIDAD
    check();
    r.disks[0].status = "Unknown";  // ESTABILIDAD not obtained
    check();
    EXPECT_TRUE(seen.count(minimum) && seen.count(minimum - 1))
        << "the records no longer reach both sides of " << minimum;
}

}  // namespace
}  // namespace norvesta::advice
