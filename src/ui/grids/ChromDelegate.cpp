// SPDX-License-Identifier: MIT
#include "ui/grids/ChromDelegate.h"

#include "model/Data.h"
#include "model/DataFile.h"
#include "ui/grids/ChromGridModel.h"
#include "ui/grids/ChromPainter.h"

#include <QApplication>
#include <QPainter>

namespace sorvane::ui {

namespace {

const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kSkyBlue(166, 202, 240);

// White means no colour yet, so the first mark replaces it outright and a later one is mixed in.
// With both marks set, sky blue mixed with itself stays (166, 202, 240).
QColor Mark(const QColor& c, const QColor& mark) {
    return c == kWhite ? mark : ChromBlend(c, mark);
}

} // namespace

QColor ChromBlend(const QColor& a, const QColor& b) {
    // Each half is rounded down by itself: 255 with 255 gives 127 + 127 = 254. White mixed with
    // white would no longer equal kWhite, so callers test for white before they blend.
    const auto mix = [](int x, int y) { return x * 50 / 100 + y * 50 / 100; };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// The order decides the result: red replaces yellow, marks mix into either, and the last step
// separates picture cells from fixed ones. An anchored picture cell in the range goes from (255,
// 255, 0) to (210, 228, 120) and ends at (232, 241, 187).
QColor ChromCellColor(const TChromCellState& s, const QColor& buttonFace) {
    QColor c = kWhite;
    if (s.anchored) {
        c = kYellow;
    }
    if (s.failed) {
        c = kRed;
    }
    if (s.compoundMarked) {
        c = Mark(c, kSkyBlue);
    }
    if (s.inRange) {
        c = Mark(c, kSkyBlue);
    }
    if (!s.fixed) {
        // Mixing with white halves every mark; white itself stays white.
        return c == kWhite ? c : ChromBlend(c, kWhite);
    }
    return c == kWhite ? buttonFace : ChromBlend(c, buttonFace);
}

TChromDelegate::TChromDelegate(TChromGridModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

TChromCellState TChromDelegate::StateOf(const QStyleOptionViewItem& option,
                                        const QModelIndex& index, const TDataCompound& dc) const {
    TChromCellState s;
    s.fixed = model_.Layout().IsFixedColumn(index.column());
    const bool compoundMode = compoundSelection_ != nullptr && *compoundSelection_;
    if (dc.hasDataFile()) {
        s.anchored = dc.DataFile->Anchor;
        s.failed = index.column() == 0 && model_.Data() != nullptr &&
                   model_.Data()->LoadFailures.IndexOf(dc.DataFile) >= 0;
        const auto& marks = dc.DataFile->SelectedCompounds;
        // A negative compound index, or one past the end of the file's mark list, counts as
        // unmarked.
        s.compoundMarked = compoundMode && dc.iCompound >= 0 &&
                           static_cast<std::size_t>(dc.iCompound) < marks.size() &&
                           marks[static_cast<std::size_t>(dc.iCompound)];
    }
    const bool buttonDown = (QApplication::mouseButtons() & Qt::LeftButton) != 0;
    // In compound mode the range shows only while the left button is down: a drag is visible, and
    // a repaint after the release leaves just the stored marks.
    s.inRange = (option.state & QStyle::State_Selected) && (buttonDown || !compoundMode);
    return s;
}

void TChromDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const TDataCompound dc = model_.CellAt(index);
    const QColor background =
        ChromCellColor(StateOf(option, index, dc), option.palette.color(QPalette::Button));
    painter->fillRect(option.rect, background);
    if (model_.IsPictureCell(index)) {
        ++picturesPainted_;
        if (dc.hasCompound()) {
            PaintChromCell(*painter, dc, model_.SignalOfRow(index.row() + 1), option.rect, *buffer_,
                           geometry_);
        }
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Without this the base class would draw its own highlight and focus frame on top of the
    // colour that already shows the selection.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    opt.backgroundBrush = background;
    if (opt.features.testFlag(QStyleOptionViewItem::HasDisplay) && dc.hasDataFile() &&
        dc.DataFile == model_.CurrentFile() && model_.Layout().IsFixedColumn(index.column())) {
        opt.font.setBold(true);
        opt.palette.setColor(QPalette::Text, QColor(0, 0, 255));
    }
    QStyledItemDelegate::paint(painter, opt, index);
}

} // namespace sorvane::ui
