// SPDX-License-Identifier: MIT
#pragma once
// Draws the cells of the chromatogram grid: the background colour of the grid's colour rule,
// then the picture (picture cells) or the text and check box (the other cells).  The grid's own
// selection highlight is not drawn: the colour shows the selection.
#include "columns/ChromGeometry.h"
#include "columns/DataCompound.h"
#include "datafolder/DataMs.h"

#include <QColor>
#include <QStyledItemDelegate>

#include <memory>

namespace sorvane::ui {

class TChromGridModel;

// The background of one cell of the chromatogram grid, from white:
//  1. anchored data file yellow; column 0 red for a data file in the load-failure list;
//  2. (the blue bold font of the current band's fixed cells is the model's);
//  3. compound-selection mark, then range selection, each sky blue or mixed with sky blue;
//  4. a picture cell mixed with white; a fixed cell button face when white, else mixed with it.
struct TChromCellState {
    bool fixed = false;
    bool anchored = false;
    bool failed = false;         // column 0 of a data file in the load-failure list
    bool compoundMarked = false; // compound-selection mode and the file's mark for the compound
    bool inRange = false;        // in the range selection and (button down or no compound mode)
};
QColor ChromCellColor(const TChromCellState& state, const QColor& buttonFace);
// Two colours mixed half and half, channel by channel (a * 50 / 100 + b * 50 / 100).
QColor ChromBlend(const QColor& a, const QColor& b);

class TChromDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit TChromDelegate(TChromGridModel& model, QObject* parent = nullptr);

    // Compound-selection mode of the main window: the compound marks are the selection.
    void SetCompoundSelection(const bool* mode) { compoundSelection_ = mode; }
    bool CompoundSelection() const { return compoundSelection_ != nullptr && *compoundSelection_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // Picture cells painted since the count was last reset (a measure of repainting).
    int PicturesPainted() const { return picturesPainted_; }
    void ResetPicturesPainted() { picturesPainted_ = 0; }
    // Counts pictures the grid painted itself (a page at a time).
    void CountPictures(int n) const { picturesPainted_ += n; }
    // The signal buffer every picture is extracted into.
    TSignal& Buffer() const { return *buffer_; }

  private:
    TChromCellState StateOf(const QStyleOptionViewItem& option, const QModelIndex& index,
                            const TDataCompound& dc) const;

    TChromGridModel& model_;
    const bool* compoundSelection_ = nullptr;
    std::unique_ptr<TSignal> buffer_ = std::make_unique<TSignal>();
    mutable TChromGeometry geometry_;
    mutable int picturesPainted_ = 0;
};

} // namespace sorvane::ui
