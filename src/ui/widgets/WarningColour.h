// SPDX-License-Identifier: MIT
#pragma once
// The warning colour of panels and boxes: white and red mixed half and half, RGB(254,127,127).
// A widget that warns takes it as its background; otherwise it shows the button-face colour.
#include <QColor>

class QWidget;

namespace sorvane::ui {

QColor WarningColour();
// Gives `widget` the warning colour as background (its Base and Window roles) or returns it to
// the button-face colour.
void SetWarningBackground(QWidget* widget, bool warning);
// True when the widget currently shows the warning colour.
bool ShowsWarning(const QWidget* widget);

} // namespace sorvane::ui
