// SPDX-License-Identifier: MIT
#pragma once
// The group "Chromatograms" of the main window's right-hand panel: the signal switches cbTgt,
// cbQ1, cbQ2, cbQ3 and the size track bar ChromSize (positions 1 to 6).
#include "columns/ChromLayout.h"

#include <QGroupBox>

class QCheckBox;
class QSlider;

namespace sorvane::ui {

class TChromControls : public QGroupBox {
    Q_OBJECT
  public:
    explicit TChromControls(QWidget* parent = nullptr);

    TChromSwitches Switches() const;
    void SetSwitches(const TChromSwitches& switches);
    // Track bar position 1 ... 6.
    int SizePosition() const;
    void SetSizePosition(int position);

    QCheckBox* cbTgt;
    QCheckBox* cbQ1;
    QCheckBox* cbQ2;
    QCheckBox* cbQ3;
    QSlider* ChromSize;

  signals:
    // A switch changed: the data set is refreshed and both grids rebuilt.
    void SwitchesChanged();
    // The track bar moved: ChromSizeChange.
    void SizeChanged(int pixels);
};

} // namespace sorvane::ui
