// SPDX-License-Identifier: MIT
// The chromatogram grid on the main window's page: rebuilt with the data set, the signal
// switches and the size track bar followed, selections mirrored both ways with the data grid.
#include "support/MainWindowFixture.h"

#include "model/Data.h"
#include "ui/grids/ChromGrid.h"
#include "ui/grids/ChromGridModel.h"
#include "ui/grids/ChromGridPage.h"
#include "ui/grids/DataGrid.h"
#include "ui/grids/DataGridPage.h"

#include <QCheckBox>
#include <QSlider>
#include <QTest>

using namespace sorvane;

class ChromGridPageTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void followsTheDataSetAndThePanel();
    void selectionsAreMirroredBothWays();

  private:
    std::unique_ptr<test::DemoScratch> demo_;
    std::unique_ptr<test::WindowUnderTest> w_;
    ui::DataGrid* data_ = nullptr;
    ui::TChromGrid* chrom_ = nullptr;
};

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
    ui::TfmMain& m = *w_->window;
    m.cbTgt->setChecked(true);
    m.cbQ1->setChecked(true);
    m.cbQ2->setChecked(false);
    m.cbQ3->setChecked(false);
    m.Refresh();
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

QTEST_MAIN(ChromGridPageTest)
#include "ChromGridPageTest.moc"
