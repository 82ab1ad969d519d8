// SPDX-License-Identifier: MIT
// QC flags in the data grid's model and delegate: which cell of a flagged compound carries the
// mark and the hint (on the demo set), and the mark painted over a cell's own colours.
#include "support/DemoGridFixture.h"

#include "ui/grids/DataGridDelegate.h"
#include "ui/grids/DataGridModel.h"

#include "columns/QcDataSet.h"
#include "model/DataFile.h"
#include "model/PathRules.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace sorvane;
using namespace sorvane::ui;

class QcMarkTest : public QObject {
    Q_OBJECT
  private slots:
    void onlyTheRulesColumnOfAFlaggedCompoundCarriesMarkAndHint();
    void theMarkIsARedCornerOverTheCellsColours();
};

void QcMarkTest::onlyTheRulesColumnOfAFlaggedCompoundCarriesMarkAndHint() {
    testing::DemoGridFixture fx;
    const TQcFlagList flags = CheckDataSetQc(*fx.data, TQcRules{});
    fx.columns.QcFlags = &flags;
    DataGridModel model;
    model.rebuild(fx.data.get(), &fx.columns, &fx.reviews);
    // The qualifier case: Benzene of MW-04, its Q column.
    int row = -1;
    for (std::size_t i = 0; i < fx.data->size(); ++i) {
        if (ExtractFileBaseName((*fx.data)[i]->FileName) == "011_MW-04") {
            row = static_cast<int>(i) + 2;
        }
    }
    QVERIFY(row >= 2);
    const auto& names = fx.columns.CompoundNames;
    const int benzene =
        static_cast<int>(std::find(names.begin(), names.end(), "Benzene") - names.begin());
    const int cc = fx.columns.CompoundColumns.Count();
    const int first = fx.columns.DataFixedColumns.Count() + fx.columns.DataSampleColumns.Count() +
                      1 + benzene * cc;
    int marked = 0;
    for (int column = first; column < first + cc; ++column) {
        const bool mark = model.data(model.index(row, column), DataGridModel::QcFlagRole).toBool();
        const QString hint = model.data(model.index(row, column), Qt::ToolTipRole).toString();
        if (mark) {
            ++marked;
            QCOMPARE(model.cellText(column, 1), std::string("Q"));
            QCOMPARE(hint, QStringLiteral("Qualifier out of range: Q 1 (retention-time match "
                                          "only); the qualifier ions must match (Q 2)"));
            QCOMPARE(model.data(model.index(row, column), Qt::AccessibleDescriptionRole).toString(),
                     hint);
        } else {
            QVERIFY(hint.isEmpty());
        }
    }
    QCOMPARE(marked, 1);
    // The row above, and the header rows, carry none.
    QVERIFY(!model.data(model.index(row - 1, first + 4), DataGridModel::QcFlagRole).toBool());
    QVERIFY(!model.data(model.index(1, first + 4), DataGridModel::QcFlagRole).toBool());
    // Without a checked list nothing is marked.
    fx.columns.QcFlags = nullptr;
    QVERIFY(model.qcFlags(model.qcFlagColumn(benzene, TQcRule::Qualifier), row).empty());
}

void QcMarkTest::theMarkIsARedCornerOverTheCellsColours() {
    const QColor yellow(255, 255, 127);
    QImage image(40, 22, QImage::Format_RGB32);
    image.fill(yellow);
    {
        QPainter painter(&image);
        PaintQcMark(painter, QRect(0, 0, 40, 22));
    }
    // The corner pixel and one just inside the legs are red; the rest keeps the cell's colour.
    QCOMPARE(image.pixelColor(39, 0), kQcMarkColour);
    QCOMPARE(image.pixelColor(39 - kQcMarkSide + 3, 1), kQcMarkColour);
    QCOMPARE(image.pixelColor(39, kQcMarkSide - 3), kQcMarkColour);
    QCOMPARE(image.pixelColor(39 - kQcMarkSide - 1, 0), yellow);
    QCOMPARE(image.pixelColor(39, kQcMarkSide + 1), yellow);
    QCOMPARE(image.pixelColor(30, 10), yellow);
    QCOMPARE(image.pixelColor(0, 0), yellow);
    if (qEnvironmentVariableIsSet("SORVANE_SAVE_PICTURES")) {
        image.save("qc-mark.png");
    }
}

QTEST_MAIN(QcMarkTest)
#include "QcMarkTest.moc"
