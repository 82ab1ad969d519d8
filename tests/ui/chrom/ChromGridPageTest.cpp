// SPDX-License-Identifier: MIT
// The chromatogram grid on the main window's page: rebuilt with the data set, the signal
// switches and the size track bar followed, selections mirrored both ways with the data grid.
#include "support/MainWindowFixture.h"

#include "datafolder/XFIni.h"
#include "model/Data.h"
#include "model/DataFile.h"
#include "model/PathRules.h"
#include "ui/grids/ChromGrid.h"
#include "ui/grids/ChromGridModel.h"
#include "ui/grids/ChromGridPage.h"
#include "ui/grids/DataGrid.h"
#include "ui/grids/DataGridPage.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

using namespace sorvane;

class ChromGridPageTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void followsTheDataSetAndThePanel();
    void selectionsAreMirroredBothWays();
    void ownSelectionClearsDataFileMarksUnlessCtrl();
    void windowRemembersTheTopRow();
    void aRunTypeWrittenInTheChromGridChecksTheQcFlagsAgain();

  private:
    // The target and Q1 signals on, the others off, the window refreshed.
    ui::TfmMain& ShowTargetAndQ1();

    std::unique_ptr<test::DemoScratch> demo_;
    std::unique_ptr<test::WindowUnderTest> w_;
    ui::DataGrid* data_ = nullptr;
    ui::TChromGrid* chrom_ = nullptr;
};

ui::TfmMain& ChromGridPageTest::ShowTargetAndQ1() {
    ui::TfmMain& m = *w_->window;
    m.cbTgt->setChecked(true);
    m.cbQ1->setChecked(true);
    m.cbQ2->setChecked(false);
    m.cbQ3->setChecked(false);
    m.Refresh();
    return m;
}

void ChromGridPageTest::init() {
    demo_ = std::make_unique<test::DemoScratch>();
    w_ = std::make_unique<test::WindowUnderTest>(demo_->settingsFile());
    data_ = ui::InstallDataGrid(*w_->window);
    chrom_ = ui::InstallChromGrid(*w_->window, *data_);
    w_->window->SetMethPath(demo_->method());
    w_->window->OpenPathInTree(demo_->batch());
    QVERIFY(w_->window->Data() != nullptr);
}

void ChromGridPageTest::cleanup() {
    w_.reset();
    demo_.reset();
}

void ChromGridPageTest::followsTheDataSetAndThePanel() {
    ui::TfmMain& m = *w_->window;
    const int N = static_cast<int>(m.Data()->size());
    m.cbTgt->setChecked(true);
    m.cbQ1->setChecked(true);
    m.cbQ2->setChecked(false);
    m.cbQ3->setChecked(true);
    m.Refresh();
    QCOMPARE(chrom_->GridModel().rowCount(), 3 * N);
    QCOMPARE(chrom_->GridModel().SignalOfRow(3), TChromSignal::Q3);
    m.ChromSize->setValue(6);
    QCOMPARE(chrom_->rowHeight(0), 200);
    QCOMPARE(chrom_->columnWidth(chrom_->GridModel().Layout().CF + 1), 200);
    // Without a data set the grid is empty.
    m.SetMethPath(demo_->method());
    QCOMPARE(chrom_->GridModel().Data(), nullptr);
    QCOMPARE(chrom_->GridModel().rowCount(), 1);
}

void ChromGridPageTest::selectionsAreMirroredBothWays() {
    ui::TfmMain& m = ShowTargetAndQ1();
    const int CF = chrom_->GridModel().Layout().CF;
    // Data grid rows 3 ... 4 (positions 1 and 2), compound 2's band: bands 1 and 2 whole.
    const ui::TDataGridCounts l = ui::DataGridCounts(&m.Columns, m.Data());
    const int band2 = l.DF + 1 + l.DS + 2 * l.CC;
    ui::TGridRange rect;
    rect.Left = band2;
    rect.Top = 3;
    rect.Right = band2;
    rect.Bottom = 4;
    data_->setSelectionRect(rect);
    QCOMPARE(chrom_->GridSelection(), (TGridRect{CF + 3, 3, CF + 3, 6}));
    // Back: a picture of band 4 (position 4), compound 1, selects that compound's band there.
    chrom_->selectionModel()->select(chrom_->GridModel().index(8, CF + 2),
                                     QItemSelectionModel::ClearAndSelect);
    const ui::TGridRange back = data_->selectionRect();
    QCOMPARE(back.Top, 6);
    QCOMPARE(back.Bottom, 6);
    QCOMPARE(back.Left, l.DF + 1 + l.DS + l.CC);
    QCOMPARE(back.Right, l.DF + l.DS + 2 * l.CC);
}

// A click in the chromatogram grid clears every data file's data-selection mark, as one in the
// data grid does: also when the data grid's rectangle stays the same (another sub-row of the
// same band and compound); a Ctrl-click keeps them.
void ChromGridPageTest::ownSelectionClearsDataFileMarksUnlessCtrl() {
    ui::TfmMain& m = ShowTargetAndQ1();
    m.pcMain->setCurrentWidget(chrom_);
    m.resize(1000, 700);
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    const int CF = chrom_->GridModel().Layout().CF;
    TData& data = *m.Data();
    const auto click = [this](int modelRow, int column, Qt::KeyboardModifiers modifiers) {
        const QModelIndex cell = chrom_->GridModel().index(modelRow, column);
        QTest::mouseClick(chrom_->viewport(), Qt::LeftButton, modifiers,
                          chrom_->visualRect(cell).center());
    };
    const auto mark = [&data] {
        for (std::size_t p = 0; p < 4; ++p) {
            data[p]->Selected = true;
        }
    };
    const auto marks = [&data] {
        int n = 0;
        for (const TDataFile* f : data) {
            n += f->Selected ? 1 : 0;
        }
        return n;
    };
    struct Step {
        int modelRow;
        Qt::KeyboardModifiers modifiers;
        int marksLeft;
    };
    struct StepInColumn {
        Step step;
        int column;
    };
    const StepInColumn steps[] = {
        {{2, Qt::NoModifier, 0}, CF + 2},      // band 2, target
        {{3, Qt::NoModifier, 0}, CF + 2},      // band 2, Q1: the data grid's rectangle is unchanged
        {{6, Qt::ControlModifier, 0}, CF + 2}, // Ctrl on a picture: compound marks start instead
        {{5, Qt::NoModifier, 0}, CF + 2},
    };
    for (const auto& [step, column] : steps) {
        mark();
        click(step.modelRow, column, step.modifiers);
        QCOMPARE(chrom_->currentIndex(), chrom_->GridModel().index(step.modelRow, column));
        QCOMPARE(marks(), step.marksLeft);
    }
}

// The top row of the chromatogram view is the main window's: scrolling sets it, a refresh of the
// data set keeps the view there with the anchored file in the topmost visible band.
void ChromGridPageTest::windowRemembersTheTopRow() {
    ui::TfmMain& m = ShowTargetAndQ1();
    m.ChromSize->setValue(3); // pictures of 50 pixels
    chrom_->resize(800, 400);
    QCOMPARE(m.OldTopChromRow, 1);
    for (int band = 1; band <= 5; ++band) {
        // One row down on the scroll bar: on to the next band start.
        QTest::keyClick(chrom_->verticalScrollBar(), Qt::Key_Down);
        QCOMPARE(m.OldTopChromRow, 1 + 2 * band);
    }
    chrom_->SetAnchor((*m.Data())[7]);
    m.Refresh();
    QCOMPARE(chrom_->TopRow(), 11);
    QCOMPARE(m.OldTopChromRow, 11);
    QCOMPARE(chrom_->GridModel().FilePositionOfRow(10), 7);
    chrom_->ClearAnchor();
}

// A value written from the chromatogram grid changes what the QC rules see (here a sample
// becomes a calibration run): the window's flags are those of the set as it now is.
void ChromGridPageTest::aRunTypeWrittenInTheChromGridChecksTheQcFlagsAgain() {
    ui::TfmMain& m = *w_->window;
    m.Columns.ChromFixedColumns.Add(TGridColumnType::gcSampleType);
    m.Refresh();
    chrom_->GridModel().SetEditSwitch(true);
    const TData& data = *m.Data();
    int position = -1;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (ExtractFileBaseName(data[i]->FileName) == "012_MW-05") {
            position = static_cast<int>(i);
        }
    }
    QVERIFY(position >= 0);
    const QStringList before = test::QcFlagLines(m.QcFlags);
    QCOMPARE(before, test::QcFlagLinesCheckedNow(m));
    QVERIFY2(m.QcFlags.CountFor(data[static_cast<std::size_t>(position)]) > 0,
             "the demo set's MW-05 has a surrogate out of its recovery limits");

    ui::TChromGridModel& model = chrom_->GridModel();
    const int typeColumn = m.Columns.ChromFixedColumns.Find(TGridColumnType::gcSampleType) + 1;
    const QModelIndex cell = model.index(model.FirstModelRowOf(position), typeColumn);
    QVERIFY(model.flags(cell) & Qt::ItemIsEditable);
    QVERIFY(model.setData(cell, QStringLiteral("Calibration"), Qt::EditRole));
    QCOMPARE(data[static_cast<std::size_t>(position)]->PrePost->RunType(),
             std::string("Calibration"));
    const QStringList after = test::QcFlagLinesCheckedNow(m);
    QVERIFY(after != before);
    QCOMPARE(test::QcFlagLines(m.QcFlags), after);
}

QTEST_MAIN(ChromGridPageTest)
#include "ChromGridPageTest.moc"
