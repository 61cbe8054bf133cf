// Palette and layout vocabulary shared by the window and every screen:
// panels, cards, labels, separator lines, stacking and rows.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <QWidget>

class QBoxLayout;
class QTimer;
class QHBoxLayout;
class QVBoxLayout;

namespace norvesta {

namespace palette {
inline constexpr const char* BG = "#0E1B3A";
inline constexpr const char* SIDEBAR = "#0A1530";
inline constexpr const char* CARD = "#0A1530";
inline constexpr const char* HEADER = "#062B63";
inline constexpr const char* ACTIVE = "#132050";
inline constexpr const char* C_OK = "#3ddc84";
inline constexpr const char* C_WARN = "#f5a623";
inline constexpr const char* C_BLUE = "#4a90d9";
inline constexpr const char* C_PURPLE = "#a78bfa";
inline constexpr const char* C_TEXT = "#b0ccf0";
inline constexpr const char* C_MUTED = "#4a7ab5";
inline constexpr const char* C_BORDER = "#1a2e5a";
inline constexpr const char* C_BAD = "#ef4444";  // scores below 50
inline constexpr const char* WHITE = "white";
inline constexpr const char* HEADLINE_CARD = "#091528";
inline constexpr const char* SCORE_PANEL = "#1a0820";
inline constexpr const char* MAKER = "#93C5FD";               // the maker label in the header
inline constexpr const char* SCAN = "#16A34A";                // the scan button at rest
inline constexpr const char* SCAN_PRESSED = "#15803D";
inline constexpr const char* SCAN_DISABLED = "#14532D";       // while a scan runs
inline constexpr const char* SCAN_DISABLED_TEXT = "#A7C4B5";
}  // namespace palette

// The style sheets of the window's few styled widgets, built from the palette.
namespace sheets {
// A section button of the sidebar, the current one or not.
QString nav_button(bool active);
QString scan_button();
// The content's vertical scrollbar: dark, thin, no arrows.
QString scrollbar();
// The completion and error dialogs in the window's colours.
QString dialog();
// A button inside a card ("Copiar informe", "Copiar lista").
QString action_button();
// A text box inside a card (the filter of a list).
QString line_edit();
// A table inside a card: dark rows, a header in HEADER, thin scrollbars.
QString table();
}  // namespace sheets

// Arial at a point size; fontconfig maps it to a metric-compatible face.
QFont arial(int point_size, bool bold = false);

// The character unit of fixed-width labels: the mean advance width of A-Z and
// a-z in the font, in (unrounded) pixels.
double char_unit(const QFont& font);
// chars character units, rounded to whole pixels.
int chars_width(const QFont& font, int chars);

// A rectangular container with a background colour and optionally a 1-px
// solid black border (a card). It paints itself, no style sheets.
class Panel : public QWidget {
public:
    Panel(QWidget* parent, const QColor& background, bool border = false);
    QColor background() const { return background_; }
    bool has_border() const { return border_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
    bool border_;
};

inline Panel* card(QWidget* parent, const QColor& background) { return new Panel(parent, background, true); }

// Gives the panel a vertical stack (or a row) whose inner padding is
// pad_x × pad_y on each side, inside its border if it has one.
QVBoxLayout* stack(Panel* panel, int pad_x = 0, int pad_y = 0);
QHBoxLayout* row(Panel* panel, int pad_x = 0, int pad_y = 0);

// A label: one text in one font, foreground on the given background.
QLabel* label(QWidget* parent, const QString& text, const QFont& font, const QColor& fg, const QColor& bg);
// Fixes a label's width to chars character units; wider text is clipped.
void set_fixed_chars(QLabel* label, int chars);

// A 1-px line in C_BORDER, to be stretched across its parent.
QWidget* separator(QWidget* parent);

// Adds child to a vertical stack: stretched across, left-aligned, or centred
// at its natural width; margins are outer space above/below.
enum class Place { Stretch, Left, Center };
void add_stacked(QVBoxLayout* layout, QWidget* child, Place place, int above = 0, int below = 0);

// A label whose text is centred and wrapped to the width it is given: at word
// boundaries where it can, inside a word only when the word alone is wider
// than the label, so no glyph is ever cut off. Its height follows its width.
class WrapLabel : public QLabel {
public:
    WrapLabel(const QString& text, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The lines as drawn at the label's present width.
    QStringList lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
QLabel* wrap_label(QWidget* parent, const QString& text, const QFont& font, const QColor& fg, const QColor& bg);

// A one-line label that may get narrower than its text: it then draws the
// text cut with a trailing "…" instead of clipping a glyph. text() and what a
// screen reader hears stay whole.
class ElideLabel : public QLabel {
public:
    ElideLabel(const QString& text, QWidget* parent);
    QSize minimumSizeHint() const override;
    // The text as drawn at the label's present width.
    QString displayed() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
QLabel* elide_label(QWidget* parent, const QString& text, const QFont& font, const QColor& fg, const QColor& bg);

// The indeterminate bar of the scan: a block a fifth of the trough wide runs
// to the end and back, one pixel per tick of its own 12 ms timer (the style's
// busy animation keeps a clock of its own). Trough ACTIVE, block C_BLUE.
class BusyBar : public QProgressBar {
public:
    static constexpr int TICK_MS = 12;
    explicit BusyBar(QWidget* parent);
    void start();
    void stop();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* tick_;
    int step_ = 0;
};

// What screen readers hear of panels (through Qt's accessibility, AT-SPI on
// Linux, UI Automation on Windows). The labels of a panel are otherwise read
// one by one, with decoration and repeated titles in between.
namespace a11y {
// A card: a group named by its title.
void group(QWidget* panel, const QString& name);
// One line read as one sentence ("Equipo: ESCRITORIO-01"); the labels inside
// are not read again.
void line(QWidget* panel, const QString& sentence);
// Not read at all: a separator, or a title the group's name already says.
void hide(QWidget* widget);
// A button of a set of which one is the current one (the section buttons).
void selectable(QWidget* button, bool selected);
// "label: value" with one colon, whatever colons and spaces the label has.
QString pair(const QString& label, const QString& value);
}  // namespace a11y

}  // namespace norvesta
