// SPDX-License-Identifier: MIT
// The chromatogram painter checked on the pixels of rendered images: hand-made geometry, and
// pictures of the demo set with and without integration.
#include "ChromDemo.h"

#include "columns/DataCompound.h"
#include "datafolder/DataMs.h"
#include "ui/grids/ChromPainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace sorvane;

namespace {

const QRgb kPaper = qRgb(255, 255, 255);
const QRgb kInk = qRgb(0, 0, 0);
const QRgb kBlueInk = qRgb(0, 0, 255);
const QRgb kRedInk = qRgb(255, 0, 0);

QImage Blank(int size) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(kPaper);
    return image;
}

// Columns holding at least one pixel of the colour.
QList<int> ColumnsWith(const QImage& image, QRgb color) {
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) == color) {
                columns.append(x);
                break;
            }
        }
    }
    return columns;
}

int Count(const QImage& image, QRgb color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixel(x, y) == color;
        }
    }
    return n;
}

} // namespace

class ChromPainterTest : public QObject {
    Q_OBJECT

  private slots:
    void handMadeGeometry_data();
    void handMadeGeometry();
    void errorTextIsDrawnInsteadOfACrash();
    void demoPictures();
};

void ChromPainterTest::handMadeGeometry_data() {
    QTest::addColumn<bool>("qualifier");
    QTest::addColumn<QRgb>("traceColor");
    QTest::addColumn<QRgb>("lineColor");
    QTest::newRow("target: black trace, blue line") << false << kInk << kBlueInk;
    QTest::newRow("qualifier: blue trace, black line") << true << kBlueInk << kInk;
}

void ChromPainterTest::handMadeGeometry() {
    QFETCH(bool, qualifier);
    QFETCH(QRgb, traceColor);
    QFETCH(QRgb, lineColor);
    TChromGeometry g;
    g.Rect = {2, 2, 37, 37};
    g.Qualifier = qualifier;
    g.Trace = {{2, 30}, {10, 30}, {20, 5}, {30, 30}};
    g.RtLineX = 20;
    g.Integration = std::array<TChromPoint, 4>{{{12, 24}, {12, 30}, {28, 30}, {28, 24}}};
    QImage image = Blank(40);
    {
        QPainter p(&image);
        // Drawn at an offset: the picture moves with its cell.
        sorvane::ui::PaintChromGeometry(p, g, QRect(0, 0, 40, 40));
    }
    QCOMPARE(image.pixel(5, 30), traceColor);
    QCOMPARE(image.pixel(12, 27), kRedInk);
    QCOMPARE(image.pixel(20, 30), kRedInk); // the baseline runs over the trace's foot
    QCOMPARE(image.pixel(28, 26), kRedInk);
    // The dashed line: only in column 20, with gaps.
    int on = 0;
    for (int y = 3; y < 22; ++y) {
        on += image.pixel(20, y) == lineColor;
    }
    QVERIFY2(on > 6 && on < 19, qPrintable(QString::number(on)));
    for (int x : ColumnsWith(image, lineColor)) {
        if (x != 20) {
            // Only the trace may share the line's colour (qualifier: trace blue, line black).
            QVERIFY(lineColor == traceColor || lineColor == kInk);
        }
    }
    // The same picture drawn into a cell at (100, 50) of a larger image.
    QImage big(200, 120, QImage::Format_RGB32);
    big.fill(kPaper);
    {
        QPainter p(&big);
        sorvane::ui::PaintChromGeometry(p, g, QRect(100, 50, 40, 40));
    }
    QCOMPARE(big.copy(100, 50, 40, 40), image);
}

void ChromPainterTest::errorTextIsDrawnInsteadOfACrash() {
    TChromGeometry g;
    g.Rect = {2, 2, 77, 77};
    g.DebugStep = 10;
    g.Error = "spectrum outside the file";
    QImage image = Blank(80);
    {
        QPainter p(&image);
        sorvane::ui::PaintChromGeometry(p, g, QRect(0, 0, 80, 80));
    }
    QVERIFY(Count(image, kPaper) < 80 * 80); // some text
    QCOMPARE(Count(image, kRedInk), 0);
}

void ChromPainterTest::demoPictures() {
    test::ChromDemo demo;
    const auto found = demo.IntegratedCompound();
    QVERIFY(found.has_value());
    TDataFile* file = (*demo.data)[static_cast<std::size_t>(found->first)];
    auto& rec = *file->QuantRes->obj().mainResults[static_cast<std::size_t>(found->second)];
    const TDataCompound dc{file, found->second};
    auto buffer = std::make_unique<TSignal>();
    TChromGeometry scratch;
    const auto paint = [&](TChromSignal signal, int size) {
        QImage image = Blank(size);
        QPainter p(&image);
        sorvane::ui::PaintChromCell(p, dc, signal, QRect(0, 0, size, size), *buffer, scratch);
        return image;
    };

    // An integrated target: black trace, red integration, blue line right of R.Left + 3.
    QImage image = paint(TChromSignal::Target, 80);
    QVERIFY(Count(image, kInk) > 20);
    QVERIFY(Count(image, kRedInk) > 4);
    const QList<int> blue = ColumnsWith(image, kBlueInk);
    QCOMPARE(blue.size(), 1);
    QVERIFY(blue.first() > 2 + 3 && blue.first() <= 77);

    // The expected time at the window's start: no line at all.
    const std::uint32_t expRt = rec.rslt.adjustedExpRt;
    rec.rslt.adjustedExpRt = 0;
    QCOMPARE(Count(paint(TChromSignal::Target, 80), kBlueInk), 0);
    rec.rslt.adjustedExpRt = expRt;

    // Deleted: trace and line, no red.
    rec.rslt.primaryHit.qdel = 1;
    image = paint(TChromSignal::Target, 80);
    rec.rslt.primaryHit.qdel = 0;
    QCOMPARE(Count(image, kRedInk), 0);
    QVERIFY(Count(image, kInk) > 20);
    QCOMPARE(ColumnsWith(image, kBlueInk).size(), 1);

    // Target value 1: nothing is drawn at all.
    const std::int16_t m = rec.dbEntry.target_signal.mz;
    rec.dbEntry.target_signal.mz = 1;
    QCOMPARE(Count(paint(TChromSignal::Target, 80), kPaper), 80 * 80);
    rec.dbEntry.target_signal.mz = m;

    // A compound beyond the results: the background only.
    const TDataCompound none{file, 100000};
    QImage empty = Blank(30);
    {
        QPainter p(&empty);
        sorvane::ui::PaintChromCell(p, none, TChromSignal::Target, QRect(0, 0, 30, 30), *buffer,
                                    scratch);
    }
    QCOMPARE(Count(empty, kPaper), 30 * 30);
}

QTEST_MAIN(ChromPainterTest)
#include "ChromPainterTest.moc"
