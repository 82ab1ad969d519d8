// SPDX-License-Identifier: MIT
#pragma once
// The navigator's 16 × 16 pictures, drawn here: closed, open and current folder, method, batch
// and all-data entry, and one per drive kind.
#include "model/FolderListing.h"

#include <QPixmap>

namespace sorvane::ui {

QPixmap FolderItemPicture(TFolderItemKind picture);
QPixmap DrivePicture(TDriveKind kind);

} // namespace sorvane::ui
