// SPDX-License-Identifier: MIT
#pragma once
// Keys both grids read alike.
class QKeyEvent;

namespace sorvane::ui {

// Shift+F10, the keyboard's other context-menu request besides the Menu key.  Windows turns it
// into a context-menu request itself (always false there); elsewhere the grids do.
bool OpensContextMenu(const QKeyEvent& event);

} // namespace sorvane::ui
