// SPDX-License-Identifier: MIT
#pragma once
// A dialog's position and size in its section of the settings file ("Left", "Top", "Width",
// "Height"): restored when the dialog is created, saved when it closes.
class QWidget;
class QString;

namespace sorvane::ui {

class SettingsStore;

// Nothing happens without a store, or for a section that holds no geometry.  A size below the
// window's minimum and a position off every screen are corrected.
void RestoreGeometry(QWidget& window, const SettingsStore* settings, const QString& section);
void SaveGeometry(const QWidget& window, SettingsStore* settings, const QString& section);

} // namespace sorvane::ui
