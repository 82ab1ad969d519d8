// SPDX-License-Identifier: MIT
#include "ui/grids/GridKeys.h"

#include <QKeyEvent>

namespace sorvane::ui {

// Masks the modifiers to Shift, Ctrl and Alt before comparing, so Ctrl+Shift+F10 fails while a
// keypad flag does not matter.
bool OpensContextMenu(const QKeyEvent& event) {
#ifdef Q_OS_WIN
    Q_UNUSED(event);
    return false;
#else
    return event.key() == Qt::Key_F10 &&
           (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ==
               Qt::ShiftModifier;
#endif
}

} // namespace sorvane::ui
