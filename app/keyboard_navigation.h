// The window without a mouse, and its wheel: F5 scans, Enter presses the
// focused button, the content scrolls with the keys and with the wheel from
// anywhere in the window, and a frame shows which widget has the focus.
#pragma once

#include "app/wheel_accumulator.h"

class QAbstractButton;
class QEvent;
class QKeyEvent;
class QObject;
class QScrollArea;
class QWidget;

namespace norvesta {

class FocusRing;

class KeyboardNavigation {
public:
    // Puts the focus ring over everything in window; F5 clicks scan_button,
    // and the scrolling keys and the wheel move content.
    KeyboardNavigation(QWidget* window, QAbstractButton* scan_button, QScrollArea* content);

    // Sees the application's events (the window's event filter hands them
    // on); true when the event is used up here.
    bool filter(QObject* watched, QEvent* event);
    // A new screen in the content: a part-turned wheel notch is forgotten.
    void content_replaced() { wheel_.reset(); }

private:
    bool on_key(QWidget* receiver, const QKeyEvent& key);
    void scroll_units(int units);

    QWidget* window_;
    QAbstractButton* scan_button_;
    QScrollArea* content_;
    FocusRing* focus_ring_;
    WheelAccumulator wheel_;
};

}  // namespace norvesta
