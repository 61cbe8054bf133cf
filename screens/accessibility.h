// What screen readers hear of panels (through Qt's accessibility, AT-SPI on
// Linux, UI Automation on Windows). The labels of a panel are otherwise read
// one by one, with decoration and repeated titles in between.
#pragma once

#include <QString>

class QWidget;

namespace norvesta::a11y {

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

}  // namespace norvesta::a11y
