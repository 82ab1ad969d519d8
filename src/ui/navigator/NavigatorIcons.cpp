// SPDX-License-Identifier: MIT
#include "ui/navigator/NavigatorIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace sorvane::ui {

namespace {

// Draws the navigator's pictures with QPainter, a new pixmap for each call. The two functions at
// the end start from a transparent square and pick a drawing helper, and colours where needed, by
// kind. The helpers use fixed pixel coordinates made for this size, so a change here means
// redrawing the shapes, and the folder tree's size hint also counts on 16.
constexpr int kSize = 16;

QPixmap blank() {
    QPixmap pm(kSize, kSize);
    // A new QPixmap has undefined contents, so it must be cleared before anything is drawn.
    pm.fill(Qt::transparent);
    return pm;
}

void drawFolder(QPainter& p, bool open, const QColor& fill) {
    p.setPen(QColor(150, 110, 20));
    p.setBrush(fill);
    p.drawRect(1, 4, 13, 10);
    // The tab's lower edge, at y 2 + 2 = 4, falls on the upper edge of the body.
    p.drawRect(1, 2, 5, 2);
    // The open folder is the closed one with a slanted, brighter flap laid over it, so the flap
    // has to come last.
    if (open) {
        QPainterPath flap;
        flap.moveTo(3, 7);
        flap.lineTo(15, 7);
        flap.lineTo(13, 14);
        flap.lineTo(1, 14);
        flap.closeSubpath();
        p.setBrush(fill.lighter(120));
        p.drawPath(flap);
    }
}

void drawMethod(QPainter& p) {
    // A flask: the method folder of a quantitation.
    QPainterPath flask;
    flask.moveTo(6, 1);
    flask.lineTo(10, 1);
    flask.lineTo(10, 6);
    flask.lineTo(14, 14);
    flask.lineTo(2, 14);
    flask.lineTo(6, 6);
    flask.closeSubpath();
    p.setPen(QColor(30, 60, 140));
    p.setBrush(QColor(190, 215, 250));
    p.drawPath(flask);
    p.setBrush(QColor(60, 120, 220));
    // The liquid. At y 10 the slanted walls stand at x 4 and 12, so its surface touches both.
    p.drawRect(4, 10, 8, 3);
}

void drawBatch(QPainter& p) {
    // A sheet with lines: the list of a batch.
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 10, 14);
    p.setPen(QColor(40, 120, 40));
    // Gives three lines, at y 4, 7 and 10.
    for (int y = 4; y <= 12; y += 3) {
        p.drawLine(5, y, 11, y);
    }
}

void drawAllData(QPainter& p) {
    // A stack of sheets: every data folder.
    p.setPen(QColor(90, 90, 90));
    // Painted from back to front: the sheets start at (5, 1), (3, 3) and (1, 5), and the last,
    // tinted one covers part of the others.
    for (int i = 2; i >= 0; --i) {
        p.setBrush(i == 0 ? QColor(255, 240, 200) : QColor(235, 235, 235));
        p.drawRect(1 + 2 * i, 1 + 2 * (2 - i), 10, 10);
    }
}

void drawDrive(QPainter& p, TDriveKind kind) {
    p.setPen(QColor(70, 70, 70));
    // Optical and removable drives have shapes of their own and return early; the other kinds
    // share the box below.
    switch (kind) {
    case TDriveKind::Optical:
        p.setBrush(QColor(220, 220, 235));
        p.drawEllipse(1, 1, 14, 14);
        p.drawEllipse(6, 6, 4, 4);
        return;
    case TDriveKind::Removable:
        p.setBrush(QColor(60, 90, 160));
        p.drawRect(2, 1, 12, 14);
        p.setBrush(Qt::white);
        p.drawRect(5, 1, 6, 5);
        return;
    default:
        break;
    }
    p.setBrush(kind == TDriveKind::Ram ? QColor(120, 190, 120) : QColor(200, 200, 200));
    p.drawRect(1, 5, 14, 7);
    p.setBrush(QColor(40, 200, 40));
    p.drawRect(11, 8, 2, 2);
    // The cable starts at y 12, the lower edge of the box (5 + 7), and ends on a line at y 15.
    if (kind == TDriveKind::Network) {
        p.drawLine(8, 12, 8, 15);
        p.drawLine(3, 15, 13, 15);
    }
}

} // namespace

QPixmap FolderItemPicture(TFolderItemKind picture) {
    QPixmap pm = blank();
    QPainter p(&pm);
    // There is no default branch: a value without a case would leave the picture transparent.
    switch (picture) {
    case TFolderItemKind::Root:
    case TFolderItemKind::Ancestor:
        drawFolder(p, true, QColor(250, 215, 110));
        break;
    case TFolderItemKind::Current:
        drawFolder(p, true, QColor(255, 190, 60));
        break;
    case TFolderItemKind::Folder:
        drawFolder(p, false, QColor(250, 215, 110));
        break;
    case TFolderItemKind::Method:
        drawMethod(p);
        break;
    case TFolderItemKind::Batch:
        drawBatch(p);
        break;
    case TFolderItemKind::AllData:
        drawAllData(p);
        break;
    }
    return pm;
}

QPixmap DrivePicture(TDriveKind kind) {
    QPixmap pm = blank();
    QPainter p(&pm);
    drawDrive(p, kind);
    return pm;
}

} // namespace sorvane::ui
