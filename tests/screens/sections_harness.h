// Builds a section's screen into a stand-alone content panel the way the
// window does (QVBoxLayout, no margins; width of the canvas, height of the
// content), for the section tests and the screenshot tool.
#pragma once

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "scoring/scores.h"
#include "screens/sections.h"

namespace norvesta::sections {

// The sections after resumen and hardware, in sidebar order.
inline std::vector<Section> all() {
    std::vector<Section> further;
    for (const auto& s : norvesta::all_sections())
        if (std::string_view(s.key) != "resumen" && std::string_view(s.key) != "hardware")
            further.push_back(s);
    return further;
}

inline const Section& named(std::string_view key) {
    const Section* s = find_section(norvesta::all_sections(), key);
    if (s == nullptr)
        std::abort();  // a test names a section that does not exist
    return *s;
}

// Content widths of a 1100 x 720 and an 800 x 600 window: minus the 200-px
// sidebar and the 12-px scrollbar.
inline constexpr int WIDE = 1100 - 200 - 12;
inline constexpr int NARROW = 800 - 200 - 12;

// Lays cf out at width w and the height its content asks for.
inline void fit(QWidget* cf, int w) {
    for (int round = 0; round < 3; ++round) {
        QLayout* l = cf->layout();
        l->activate();
        const int h = l->hasHeightForWidth() ? l->totalHeightForWidth(w) : l->totalSizeHint().height();
        cf->setGeometry(0, 0, w, std::max(h, 1));
        QApplication::processEvents();
    }
}

// The content panel, owning what the section is built from as the window
// does (a screen may read it again while it lives).
class Content : public QWidget {
public:
    Content(const ScanRecord* record, const inventory::ExtendedInventory* extended, bool pending) {
        if (record != nullptr) {
            record_ = *record;
            if (extended != nullptr)
                extended_ = *extended;
            scores_ = scoring::score_record(*record_, extended_ ? &*extended_ : nullptr);
            data_.record = &*record_;
            data_.scores = &*scores_;
            data_.extended = extended_ ? &*extended_ : nullptr;
        }
        data_.extended_pending = pending;
    }
    const SectionData& data() const { return data_; }
    // The extended inventory arriving while the section stays shown (the
    // window would rebuild it; a live screen reads it on its next tick).
    void arrive(const inventory::ExtendedInventory& extended) {
        extended_ = extended;
        data_.extended = &*extended_;
        data_.extended_pending = false;
    }

private:
    std::optional<ScanRecord> record_;
    std::optional<inventory::ExtendedInventory> extended_;
    std::optional<scoring::Scores> scores_;
    SectionData data_;
};

inline std::unique_ptr<QWidget> build(const Section& section, const ScanRecord* record, int w,
                                      const inventory::ExtendedInventory* extended = nullptr, bool pending = false) {
    auto cf = std::make_unique<Content>(record, extended, pending);
    cf->setAttribute(Qt::WA_DontShowOnScreen);
    auto* l = new QVBoxLayout(cf.get());
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    build_section(section, cf.get(), cf->data());
    cf->resize(w, 100);
    cf->show();
    fit(cf.get(), w);
    return cf;
}

inline std::unique_ptr<QWidget> build(std::string_view key, const ScanRecord* record, int w,
                                      const inventory::ExtendedInventory* extended = nullptr, bool pending = false) {
    return build(named(key), record, w, extended, pending);
}

}  // namespace norvesta::sections
