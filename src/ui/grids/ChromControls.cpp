// SPDX-License-Identifier: MIT
#include "ui/grids/ChromControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace sorvane::ui {

// Groups four signal check boxes and a picture size slider, and reports user changes through
// SwitchesChanged and SizeChanged. Values set by code go through the two setters, which block
// those signals, so a caller that sets a value must apply its effect itself.
TChromControls::TChromControls(QWidget* parent)
    : QGroupBox(QStringLiteral("Chromatograms"), parent),
      cbTgt(new QCheckBox(QStringLiteral("Target signal"), this)),
      cbQ1(new QCheckBox(QStringLiteral("Q1"), this)),
      cbQ2(new QCheckBox(QStringLiteral("Q2"), this)),
      cbQ3(new QCheckBox(QStringLiteral("Q3"), this)),
      ChromSize(new QSlider(Qt::Horizontal, this)) {
    cbTgt->setObjectName(QStringLiteral("cbTgt"));
    cbQ1->setObjectName(QStringLiteral("cbQ1"));
    cbQ2->setObjectName(QStringLiteral("cbQ2"));
    cbQ3->setObjectName(QStringLiteral("cbQ3"));
    ChromSize->setObjectName(QStringLiteral("ChromSize"));
    ChromSize->setAccessibleName(QStringLiteral("Picture size"));
    ChromSize->setRange(kChromSizeFirstPosition, kChromSizeLastPosition);
    // Paging moves the slider one position at a time.
    ChromSize->setPageStep(1);
    ChromSize->setTickPosition(QSlider::TicksBelow);
    ChromSize->setTickInterval(1);
    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* box : {cbTgt, cbQ1, cbQ2, cbQ3}) {
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &TChromControls::SwitchesChanged);
    }
    layout->addWidget(ChromSize);
    SetSwitches({});
    SetSizePosition(kChromSizeDefaultPosition);
    // Listeners receive the picture size computed from the position, not the position itself.
    connect(ChromSize, &QSlider::valueChanged, this,
            [this](int position) { emit SizeChanged(ChromPictureSize(position)); });
}

TChromSwitches TChromControls::Switches() const {
    TChromSwitches s;
    // The order is target, Q1, Q2, Q3 and must match the array in SetSwitches: index 2 is Q2 in
    // both.
    s.On = {cbTgt->isChecked(), cbQ1->isChecked(), cbQ2->isChecked(), cbQ3->isChecked()};
    return s;
}

void TChromControls::SetSwitches(const TChromSwitches& switches) {
    const QSignalBlocker block(this);
    QCheckBox* boxes[] = {cbTgt, cbQ1, cbQ2, cbQ3};
    for (int i = 0; i < kChromSignalKinds; ++i) {
        // Blocking each box stops toggled at its source; the box still redraws.
        const QSignalBlocker blockBox(boxes[i]);
        boxes[i]->setChecked(switches.On[static_cast<std::size_t>(i)]);
    }
}

int TChromControls::SizePosition() const {
    return ChromSize->value();
}

void TChromControls::SetSizePosition(int position) {
    // SizeChanged is emitted from the slider's valueChanged, so blocking the slider silences both.
    // A position outside the range is clamped by setValue.
    const QSignalBlocker block(ChromSize);
    ChromSize->setValue(position);
}

} // namespace sorvane::ui
