#include "screens/summary_screen.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "scan/shown_list.h"
#include "scoring/scores.h"
#include "screens/parts.h"

namespace norvesta {

namespace {

// The headline cards, each with 4 px left and right, in one row when the
// row is wide enough for all of them at their natural width; otherwise in two
// rows of two, or one card per row. In each row the cards share the spare
// width equally, each centred in its share, all as tall as the row. A card
// wider than the whole row is narrowed to it (its texts then end in "…").
class HeadlineFlow : public QLayout {
public:
    static constexpr int SIDE = 4;
    static constexpr int ROW_GAP = 8;

    explicit HeadlineFlow(QWidget* parent) : QLayout(parent) {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
    }
    ~HeadlineFlow() override {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }
    HeadlineFlow(const HeadlineFlow&) = delete;
    HeadlineFlow& operator=(const HeadlineFlow&) = delete;

    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override {
        QSize size(0, 0);
        for (const QLayoutItem* item : items_) {
            size.rwidth() += item->sizeHint().width() + 2 * SIDE;
            size.setHeight(std::max(size.height(), item->sizeHint().height()));
        }
        return size;
    }
    QSize minimumSize() const override {
        QSize size(0, 0);
        for (const QLayoutItem* item : items_)
            size = size.expandedTo(item->minimumSize() + QSize(2 * SIDE, 0));
        return size;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

private:
    int natural(qsizetype i) const { return items_[i]->sizeHint().width() + 2 * SIDE; }

    // Cards per row: all, else two, else one.
    qsizetype per_row(int width) const {
        const qsizetype n = items_.size();
        for (qsizetype rows = 1; rows < n; ++rows) {
            const qsizetype per = (n + rows - 1) / rows;
            bool fits = true;
            for (qsizetype first = 0; first < n && fits; first += per) {
                int need = 0;
                for (qsizetype i = first; i < std::min(n, first + per); ++i)
                    need += natural(i);
                fits = need <= width;
            }
            if (fits)
                return per;
        }
        return 1;
    }

    // Places the cards (when apply) and returns the height they take.
    int arrange(const QRect& rect, bool apply) const {
        const qsizetype n = items_.size();
        if (n == 0)
            return 0;
        const qsizetype per = per_row(rect.width());
        int y = rect.y();
        for (qsizetype first = 0; first < n; first += per) {
            const qsizetype last = std::min(n, first + per);
            int need = 0;
            int height = 0;
            for (qsizetype i = first; i < last; ++i) {
                need += natural(i);
                height = std::max(height, items_[i]->sizeHint().height());
            }
            const double share = std::max(0, rect.width() - need) / double(last - first);
            double left = rect.x();
            for (qsizetype i = first; i < last; ++i) {
                const int width = std::min(natural(i), rect.width()) - 2 * SIDE;
                const int x = static_cast<int>(std::lround(left + SIDE + share / 2));
                if (apply)
                    items_[i]->setGeometry(QRect(x, y, std::max(width, 1), height));
                left += natural(i) + share;
            }
            y += height + (last < n ? ROW_GAP : 0);
        }
        return y - rect.y();
    }

    QList<QLayoutItem*> items_;
};

// A category as it is read aloud: "Temperatura", not the shouted "TEMPERATURA".
QString spoken(const char* category) {
    const QString name = QString::fromUtf8(category);
    return name.size() <= 3 ? name : name.left(1) + name.mid(1).toLower();
}

void identity_card(Panel* screen, const ScanRecord& d, const std::string& system) {
    const QColor bg = role_colour(Role::card);
    auto* c = card(screen, bg);
    c->setObjectName(QStringLiteral("identity_card"));
    auto* s = stack(c, 12, 10);
    auto* title = label(c, QStringLiteral("Información del equipo"), text_style::title(), role_colour(Role::accent),
                        bg);
    title->setObjectName(QStringLiteral("card_title"));
    add_stacked(s, title, Place::Left);
    auto* line = separator(c);
    add_stacked(s, line, Place::Stretch, 4, 4);
    a11y::group(c, title->text());
    a11y::hide(title);
    a11y::hide(line);

    const std::pair<const char*, std::string> rows[] = {
        {"Equipo", d.system.computer_name},           {"Sistema", system},        {"Usuario", d.system.user},
        {"Fabricante", d.system.manufacturer},        {"Modelo", d.system.model}, {"Fecha", d.fecha},
        {"Antivirus", join_shown(d.antivirus, ", ")},
    };
    for (const auto& [name, value] : rows)
        field_row(s, c, QString::fromUtf8(name), qs(short_text(value, SUMMARY_LIMIT)), text_style::body_strong(), 14);
    add_stacked(stack_of(screen), c, Place::Stretch, 0, 8);
}

void headline_row(Panel* screen, const ScanRecord& d) {
    auto* panel = new Panel(screen, role_colour(Role::window));
    panel->setObjectName(QStringLiteral("headline_row"));
    auto* flow = new HeadlineFlow(panel);
    const std::string gpu_name = d.gpu.empty() ? std::string(NOT_DETECTED_F) : d.gpu.front().name;
    const struct {
        const char* title;
        std::string value;
        Role colour;
    } cards[] = {
        {"CPU", first_chars(d.cpu.name, 30) + "...", Role::headline_cpu},
        {"RAM", d.ram.total_gb.text() + " GB", Role::headline_ram},
        {"Disco C", d.c_free.text() + " GB libres", Role::headline_disk},
        {"GPU", first_chars(gpu_name, 25) + "...", Role::headline_gpu},
    };
    const QColor bg = role_colour(Role::headline_card);
    for (const auto& h : cards) {
        auto* c = card(panel, bg);
        c->setObjectName(QStringLiteral("headline_card"));
        auto* s = stack(c);
        auto* title = elide_label(c, QString::fromUtf8(h.title), text_style::caption(), role_colour(Role::text_muted),
                                  bg);
        title->setObjectName(QStringLiteral("headline_title"));
        title->setContentsMargins(8, 0, 8, 0);
        auto* value = elide_label(c, qs(h.value), text_style::figure(), role_colour(h.colour), bg);
        value->setObjectName(QStringLiteral("headline_value"));
        value->setContentsMargins(8, 0, 8, 0);
        add_stacked(s, title, Place::Left, 6, 0);
        add_stacked(s, value, Place::Left, 0, 6);
        s->addStretch(1);
        flow->addWidget(c);
        a11y::group(c, title->text());
        a11y::hide(title);
    }
    add_stacked(stack_of(screen), panel, Place::Stretch, 0, 8);
}

void overall_panel(Panel* screen, const scoring::Scores& scores) {
    const QColor bg = role_colour(Role::score_panel);
    auto* c = card(screen, bg);
    c->setObjectName(QStringLiteral("overall_panel"));
    auto* s = stack(c, 12, 10);
    auto* l = shrinkable(score_label(c, QStringLiteral("Puntaje general: "), scores.overall, QStringLiteral(" / 100"),
                                     text_style::heading(), role_colour(Role::text_muted), bg));
    l->setObjectName(QStringLiteral("overall_score"));
    add_stacked(s, l, Place::Left);
    a11y::line(c, score_sentence(QStringLiteral("Puntaje general"), scores.overall));
    add_stacked(stack_of(screen), c, Place::Stretch, 0, 8);
}

void categories_card(Panel* screen, const scoring::Scores& scores) {
    const QColor bg = role_colour(Role::card);
    const QColor muted = role_colour(Role::text_muted);
    auto* c = card(screen, bg);
    c->setObjectName(QStringLiteral("categories_card"));
    auto* s = stack(c);
    auto* heading = label(c, QStringLiteral("Puntajes por categoría"), text_style::title(), muted, bg);
    heading->setObjectName(QStringLiteral("categories_heading"));
    heading->setContentsMargins(12, 8, 12, 8);
    add_stacked(s, heading, Place::Left);
    a11y::group(c, heading->text());
    a11y::hide(heading);
    auto* top_line = separator(c);
    add_stacked(s, top_line, Place::Stretch);
    a11y::hide(top_line);
    for (const auto category : scoring::CATEGORIES) {
        auto* p = new Panel(c, bg);
        p->setObjectName(QStringLiteral("category_row"));
        auto* r = row(p, 12, 5);
        auto* bullet = label(p, QStringLiteral("●"), text_style::lead(), muted, bg);
        auto* name = label(p, QString::fromUtf8(scoring::category_name(category)), text_style::lead(), muted, bg);
        name->setObjectName(QStringLiteral("category_name"));
        const auto& score = scores.of(category);
        auto* value = label(p, qs(score.text()), text_style::body(), tone_colour(scoring::tone_of(score)), bg);
        value->setObjectName(QStringLiteral("category_score"));
        r->addWidget(bullet, 0, Qt::AlignVCenter);
        r->addSpacing(6);
        r->addWidget(name, 0, Qt::AlignVCenter);
        r->addStretch(1);
        r->addWidget(value, 0, Qt::AlignVCenter);
        add_stacked(s, p, Place::Stretch);
        a11y::line(p, score_sentence(spoken(scoring::category_name(category)), score));
        auto* line = separator(c);
        add_stacked(s, line, Place::Stretch);
        a11y::hide(line);
    }
    add_stacked(stack_of(screen), c, Place::Stretch);
}

}  // namespace

void _screen_resumen(QWidget* parent, const ScanRecord& data) {
    _screen_resumen(parent, data, scoring::score_record(data));
}

void resumen_cards(Panel* screen, const ScanRecord& data, const scoring::Scores& scores, const std::string& system) {
    identity_card(screen, data, system);
    headline_row(screen, data);
    overall_panel(screen, scores);
    categories_card(screen, scores);
}

void _screen_resumen(QWidget* parent, const ScanRecord& data, const scoring::Scores& scores) {
    build_screen(parent, "resumen_screen", [&](Panel* screen) { resumen_cards(screen, data, scores, data.os.name); });
}

}  // namespace norvesta
