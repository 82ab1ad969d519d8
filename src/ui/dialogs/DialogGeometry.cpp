// SPDX-License-Identifier: MIT
#include "ui/dialogs/DialogGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "ui/settings/SettingsStore.h"

namespace sorvane::ui {

// Carries a window's frame position and inner size between the widget and one settings section;
// RestoreGeometry() reads the four keys that SaveGeometry() writes, with the window's current
// values as defaults.
void RestoreGeometry(QWidget& window, const SettingsStore* settings, const QString& section) {
    // "Width" alone marks a section as holding geometry.
    if (settings == nullptr || !settings->contains(section, "Width")) {
        return;
    }
    const QSize size(
        std::max(settings->intValue(section, "Width", window.width()), window.minimumWidth()),
        std::max(settings->intValue(section, "Height", window.height()), window.minimumHeight()));
    window.resize(size);
    const QPoint pos(settings->intValue(section, "Left", window.x()),
                     settings->intValue(section, "Top", window.y()));
    // Tests a point just inside the top left corner: Left = -15 probes x = 5 and can pass, while a
    // point on no screen keeps the current position.
    if (QGuiApplication::screenAt(pos + QPoint(20, 20)) != nullptr) {
        window.move(pos);
    }
}

void SaveGeometry(const QWidget& window, SettingsStore* settings, const QString& section) {
    if (settings == nullptr) {
        return;
    }
    settings->setInt(section, "Left", window.x());
    settings->setInt(section, "Top", window.y());
    settings->setInt(section, "Width", window.width());
    settings->setInt(section, "Height", window.height());
}

} // namespace sorvane::ui
