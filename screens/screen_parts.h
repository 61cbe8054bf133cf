// Pieces shared by the summary and hardware screens.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

#include <string>

#include "scan/shown_list.h"
#include "scoring/scores.h"
#include "screens/style.h"

namespace norvesta {

inline QString qs(const std::string& utf8) { return QString::fromStdString(utf8); }

// The colour a shown score takes.
QColor tone_colour(scoring::Tone tone);

// Lets a label shrink below its text width (the text is then clipped at the
// right), so that a long value never widens the screen past the window.
QLabel* shrinkable(QLabel* label);

// One label reading prefix + score + suffix, in the label's own colour except
// the score figure, which takes its tone colour. Rich text, so it still looks
// and measures as one label.
QLabel* score_label(QWidget* parent, const QString& prefix, const scoring::Score& score, const QString& suffix,
                    const QFont& font, const QColor& fg, const QColor& bg);

// A score read as a sentence: "CPU: 80 de 100", "Temperatura: no disponible".
QString score_sentence(const QString& what, const scoring::Score& score);

// The screen panel: BG, inner padding 16 x 12, added to parent's layout.
Panel* screen_panel(QWidget* parent, const char* object_name);

// A stretched row panel, 1 px above and below, holding a fixed-width field
// label and a value label; the value starts at the same place in every row.
// A screen reader hears the row as one line, "label: value". Gives the value
// label, for rows whose value changes while they are shown.
QLabel* field_row(QVBoxLayout* stack, QWidget* parent, const QString& label_text, const QString& value_text,
                  const QFont& label_font, int label_chars);
// A new value for such a row: the label and the line a screen reader hears.
void set_field_value(QLabel* value, const QString& label_text, const QString& value_text);

// Under a list of `total` entries of which the first shown_count(total) were
// shown: the line "… y N más" (Arial 9, C_MUTED) on bg, with 1 px above and
// `below` px below; nothing when all were.
void more_line(QVBoxLayout* stack, QWidget* parent, std::size_t total, const QColor& bg = QColor(palette::CARD),
               int below = 1);

}  // namespace norvesta
