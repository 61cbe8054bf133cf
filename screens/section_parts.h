// Pieces shared by the screens of the further sections (performance,
// security, score, agents, software, reports, recommendations), in the look
// of the summary and hardware screens.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

#include "advice/advice.h"
#include "advice/verdict.h"
#include "scoring/scores.h"
#include "screens/screen_parts.h"
#include "screens/sections.h"
#include "screens/style.h"

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace norvesta {

// The welcome screen shown by every section that needs a scan while none is
// stored (the same screen as the window's before the first scan).
void welcome_screen(QWidget* parent);

// A card of a further section: CARD, 1-px black border, inner padding 12 x 10,
// stretched, 8 px below, appended to the screen panel's stack. It opens with a
// header (title in Arial 10 bold C_BLUE at the left; the caller may add
// widgets at the right of `header`) and a separator line.
struct SectionCard {
    Panel* card;
    QVBoxLayout* body;
    QHBoxLayout* header;
};
SectionCard section_card(Panel* screen, const QString& title, const char* object_name);
// "Score N" in Arial 9 at the right of the card's header, the figure in its tone.
void header_score(const SectionCard& parts, const scoring::Score& score);

// A label that wraps at the width it is given (never clipped, never widening
// the screen).
QLabel* wrapped(QWidget* parent, const QString& text, const QFont& font, const QColor& fg, const QColor& bg);

// A horizontal bar: a track in C_BORDER filled to percent (0 to 100) in its
// colour; no percent leaves the track empty.
class Bar : public QWidget {
public:
    explicit Bar(QWidget* parent, const QColor& colour = QColor(palette::C_BLUE));
    void set_value(std::optional<double> percent, const QColor& colour);
    void set_value(std::optional<double> percent) { set_value(percent, colour_); }
    std::optional<double> value() const { return percent_; }
    QSize sizeHint() const override { return {120, 10}; }
    QSize minimumSizeHint() const override { return {40, 10}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<double> percent_;
    QColor colour_;
};

// One labelled score bar: the name (Arial 9 bold, C_MUTED, name_chars wide),
// the bar in the score's tone colour and the figure ("85" or "N/D"); below
// it, aligned with the bar, the score's reason (Arial 9, C_TEXT).
// `pending`: the second look may still change it; it shows "…" and says it
// is being analysed instead of a figure.
void score_bar_row(QVBoxLayout* body, QWidget* parent, const QString& name, const scoring::Score& score,
                   int name_chars = 18, bool pending = false);

// Of the extended inventory: "N/D — requiere permisos de administrador".
QString nd_text(const inventory::PartStatus& status);
// A wrapped line in the card, named `id` for tests.
QLabel* note_line(const SectionCard& c, const QString& text, const QColor& colour, const char* id);
// "Analizando programas y seguridad…" with a busy bar under it, appended to body.
QWidget* analyzing_note(QVBoxLayout* body, QWidget* parent, const QColor& bg = QColor(palette::CARD));
// Where the second look stands for this data.
advice::Look look_of(const SectionData& data);
// Under a card built from the extended inventory: which of its parts did not
// come back ("Faltan datos del análisis…"); nothing when none is missing.
QLabel* missing_note(const SectionCard& c, const SectionData& data);
// The extended inventory when it is there; else says in the card that it is
// being analysed (with the busy bar) or could not be collected, and gives null.
const inventory::ExtendedInventory* extended_or_note(const SectionCard& c, const SectionData& data);

// A flat button inside a card: white on ACTIVE, a C_BLUE border.
QPushButton* action_button(QWidget* parent, const QString& text);

// A small outlined tag in a colour: "Alta", "Crítico", "OK".
QLabel* badge(QWidget* parent, const QString& text, const QColor& colour, const QColor& bg);

QColor priority_colour(advice::Priority priority);
QColor state_colour(advice::State state);

// One recommendation: priority tag and title, then "Por qué" and "Qué hacer"
// with their sentences wrapped.
void recommendation_item(QVBoxLayout* body, QWidget* parent, const advice::Recommendation& rec);

}  // namespace norvesta
