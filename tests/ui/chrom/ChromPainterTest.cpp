// SPDX-License-Identifier: MIT
// The chromatogram painter checked on the pixels of rendered images: hand-made geometry, and
// pictures of the demo set with and without integration; the strokes written straight into an
// image's pixels only where the painter would give the same, inside the painter's clip.
#include "ChromDemo.h"

#include "columns/DataCompound.h"
#include "datafolder/DataMs.h"
#include "ui/grids/ChromPainter.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QTest>
#include <QWidget>

#include <functional>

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

// A picture with strokes in every column and row of its cell, and the dashed line.
TChromGeometry BusyGeometry(int size) {
    TChromGeometry g;
    g.Rect = sorvane::ChromPictureRect({0, 0, size, size});
    for (int x = g.Rect.Left; x <= g.Rect.Right; ++x) {
        g.Trace.push_back({x, x % 2 == 0 ? g.Rect.Top : g.Rect.Bottom});
    }
    g.RtLineX = (g.Rect.Left + g.Rect.Right) / 2;
    g.Integration = std::array<TChromPoint, 4>{{{g.Rect.Left + 3, g.Rect.Top + 5},
                                                {g.Rect.Left + 3, g.Rect.Bottom},
                                                {g.Rect.Right - 3, g.Rect.Bottom - 1},
                                                {g.Rect.Right - 3, g.Rect.Top + 7}}};
    return g;
}

// A widget that paints one picture in a cell of its own (which may reach beyond the widget).
class PictureWidget : public QWidget {
  public:
    PictureWidget(const TChromGeometry& g, const QRect& cell) : g_(g), cell_(cell) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        sorvane::ui::PaintChromGeometry(p, g_, cell_);
    }

  private:
    TChromGeometry g_;
    QRect cell_;
};

} // namespace

Q_DECLARE_METATYPE(std::function<void(QPainter&)>)

class ChromPainterTest : public QObject {
    Q_OBJECT

  private slots:
    void handMadeGeometry_data();
    void handMadeGeometry();
    void errorTextIsDrawnInsteadOfACrash();
    void demoPictures();
    void directPixelsOnlyWhereThePainterGivesTheSame_data();
    void directPixelsOnlyWhereThePainterGivesTheSame();
    void painterClipIsKept();
    void paintEventRegionAndWidgetAreKept();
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
    const std::int16_t m = rec.dbEntry->target_signal.mz;
    rec.dbEntry.Edit().target_signal.mz = 1;
    QCOMPARE(Count(paint(TChromSignal::Target, 80), kPaper), 80 * 80);
    rec.dbEntry.Edit().target_signal.mz = m;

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

void ChromPainterTest::directPixelsOnlyWhereThePainterGivesTheSame_data() {
    using Setup = std::function<void(QPainter&)>;
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("direct");
    const Setup none = [](QPainter&) {};
    QTest::newRow("RGB32") << QImage::Format_RGB32 << 1.0 << none << true;
    QTest::newRow("ARGB32") << QImage::Format_ARGB32 << 1.0 << none << true;
    QTest::newRow("ARGB32 premultiplied")
        << QImage::Format_ARGB32_Premultiplied << 1.0 << none << true;
    QTest::newRow("moved by whole pixels")
        << QImage::Format_RGB32 << 1.0 << Setup([](QPainter& p) { p.translate(7, 3); }) << true;
    QTest::newRow("24-bit image") << QImage::Format_RGB888 << 1.0 << none << false;
    QTest::newRow("16-bit image") << QImage::Format_RGB16 << 1.0 << none << false;
    QTest::newRow("high-resolution image") << QImage::Format_RGB32 << 2.0 << none << false;
    QTest::newRow("moved by half a pixel")
        << QImage::Format_RGB32 << 1.0 << Setup([](QPainter& p) { p.translate(0.5, 0); }) << false;
    QTest::newRow("scaled") << QImage::Format_RGB32 << 1.0
                            << Setup([](QPainter& p) { p.scale(2, 2); }) << false;
    QTest::newRow("half opacity") << QImage::Format_RGB32 << 1.0
                                  << Setup([](QPainter& p) { p.setOpacity(0.5); }) << false;
    QTest::newRow("multiplied") << QImage::Format_RGB32 << 1.0 << Setup([](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
    }) << false;
}

// Where the strokes go straight into the pixels, the picture lands where the painter would put
// it (moved with the painter's translation), on any 32-bit format.
void ChromPainterTest::directPixelsOnlyWhereThePainterGivesTheSame() {
    using Setup = std::function<void(QPainter&)>;
    QFETCH(QImage::Format, format);
    QFETCH(qreal, ratio);
    QFETCH(Setup, setup);
    QFETCH(bool, direct);
    QImage image(60, 50, format);
    image.setDevicePixelRatio(ratio);
    image.fill(kPaper);
    QPainter p(&image);
    setup(p);
    sorvane::ui::TChromDirectPixels pixels;
    QCOMPARE(pixels.Begin(p), direct);
    if (!direct) {
        return;
    }
    const TChromGeometry g = BusyGeometry(30);
    sorvane::ui::PaintChromGeometry(p, g, QRect(10, 5, 30, 30));
    p.end();
    // The same picture with the painter's translation added to the cell.
    QImage moved(60, 50, QImage::Format_RGB32);
    moved.fill(kPaper);
    QPoint shift;
    {
        QPainter probe(&moved);
        setup(probe);
        shift = probe.deviceTransform().map(QPoint(0, 0));
    }
    {
        QPainter r(&moved);
        sorvane::ui::PaintChromGeometry(r, g, QRect(10, 5, 30, 30).translated(shift));
    }
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), moved);
    QVERIFY(Count(moved, kInk) > 20);
}

// A clip of the painter's own: nothing outside it changes, inside the picture is whole.
void ChromPainterTest::painterClipIsKept() {
    const TChromGeometry g = BusyGeometry(40);
    QImage whole = Blank(40);
    {
        QPainter p(&whole);
        sorvane::ui::PaintChromGeometry(p, g, QRect(0, 0, 40, 40));
    }
    QImage clipped = Blank(40);
    const QRegion clip = QRegion(QRect(0, 0, 17, 40)) + QRegion(QRect(25, 30, 15, 10));
    {
        QPainter p(&clipped);
        p.setClipRegion(clip);
        sorvane::ui::PaintChromGeometry(p, g, QRect(0, 0, 40, 40));
    }
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            QCOMPARE(clipped.pixel(x, y), clip.contains(QPoint(x, y)) ? whole.pixel(x, y) : kPaper);
        }
    }
    QVERIFY(Count(clipped, kInk) > 20);
}

// A widget painting into an image at an offset, only part of it (as a paint event for part of a
// window does): the pixels outside the part and outside the widget keep what they were, those
// inside are those of painting the whole widget.  The picture's cell reaches beyond the widget.
void ChromPainterTest::paintEventRegionAndWidgetAreKept() {
    const QRgb kGround = qRgb(10, 200, 30);
    const TChromGeometry g = BusyGeometry(40);
    PictureWidget widget(g, QRect(10, 0, 40, 40));
    widget.resize(35, 40);
    const QPoint offset(7, 3);
    QImage whole(60, 50, QImage::Format_RGB32);
    whole.fill(kGround);
    widget.render(&whole, offset);
    QVERIFY(Count(whole, kInk) > 20);
    const QRegion part = QRegion(QRect(0, 0, 20, 40)) + QRegion(QRect(25, 20, 10, 5));
    QImage partial(60, 50, QImage::Format_RGB32);
    partial.fill(kGround);
    widget.render(&partial, offset, part);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 60; ++x) {
            const bool painted = part.translated(offset).contains(QPoint(x, y)) &&
                                 QRect(offset, widget.size()).contains(QPoint(x, y));
            QCOMPARE(partial.pixel(x, y), painted ? whole.pixel(x, y) : kGround);
            if (!QRect(offset, widget.size()).contains(QPoint(x, y))) {
                QCOMPARE(whole.pixel(x, y), kGround);
            }
        }
    }
}

QTEST_MAIN(ChromPainterTest)
#include "ChromPainterTest.moc"
