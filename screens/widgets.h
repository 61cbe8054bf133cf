// The custom widgets of the window and its screens, and the labels they are
// written with. They paint themselves; no style sheets.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

#include "screens/palette.h"

class QTimer;

namespace norvesta {

// A rectangular container with a background colour and optionally a 1-px
// solid black border (a card).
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

// A label: one text in one font, foreground on the given background.
QLabel* label(QWidget* parent, const QString& text, const QFont& font, const QColor& fg, const QColor& bg);
// Fixes a label's width to chars character units; wider text is clipped.
void set_fixed_chars(QLabel* label, int chars);
// Lets a label shrink below its text width (the text is then clipped at the
// right), so that a long value never widens the screen past the window.
QLabel* shrinkable(QLabel* label);
// A label that wraps at the width it is given (never clipped, never widening
// the screen).
QLabel* wrapped(QWidget* parent, const QString& text, const QFont& font, const QColor& fg, const QColor& bg);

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
    QString displayed() const;  // the text as drawn at the label's present width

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

// A horizontal bar: a track in C_BORDER filled to percent (0 to 100) in its
// colour; no percent leaves the track empty.
class Bar : public QWidget {
public:
    explicit Bar(QWidget* parent, const QColor& colour = role_colour(Role::accent));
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

}  // namespace norvesta
