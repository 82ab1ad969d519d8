// SPDX-License-Identifier: MIT
#include "ui/widgets/WarningColour.h"

#include "model/Color.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace sorvane::ui {

// Tints a widget's background to show a warning and records the state in its dynamic property
// "warning", which ShowsWarning() reads instead of comparing colours; a widget that never went
// through SetWarningBackground() therefore reports false.
QColor WarningColour() {
    const TColor c = MixColors(kWhite, RGB(255, 0, 0));
    return QColor(c.r, c.g, c.b);
}

void SetWarningBackground(QWidget* widget, bool warning) {
    QPalette palette = widget->palette();
    const QColor colour =
        warning ? WarningColour() : QApplication::palette().color(QPalette::Button);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    widget->setProperty("warning", warning);
}

bool ShowsWarning(const QWidget* widget) {
    return widget->property("warning").toBool();
}

} // namespace sorvane::ui
