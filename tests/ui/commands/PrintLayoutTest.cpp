// SPDX-License-Identifier: MIT
// The printed grid's page layout: the split into pages by rows and columns, the page frame of
// the print settings and the footer texts.
#include "ui/print/PrintLayout.h"

#include <QtTest>

using namespace sorvane::ui;

using Ranges = std::vector<std::pair<int, int>>;
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(Ranges)

class PrintLayoutTest : public QObject {
    Q_OBJECT

  private slots:
    void splitRange_data();
    void splitRange();
    void pagesRunDownThenAcross();
    void pageFrameOfTheSettings_data();
    void pageFrameOfTheSettings();
    void footerTexts();
};

void PrintLayoutTest::splitRange_data() {
    QTest::addColumn<std::vector<int>>("sizes");
    QTest::addColumn<int>("fixed");
    QTest::addColumn<int>("space");
    QTest::addColumn<Ranges>("ranges");
    QTest::newRow("two per page after the fixed one")
        << std::vector<int>{10, 30, 30, 30, 30} << 1 << 75 << Ranges{{1, 2}, {3, 4}};
    QTest::newRow("an exact fit stays on the page")
        << std::vector<int>{10, 30, 30, 30} << 1 << 70 << Ranges{{1, 2}, {3, 3}};
    QTest::newRow("one wider than the page gets a page of its own")
        << std::vector<int>{10, 20, 500, 20} << 1 << 75 << Ranges{{1, 1}, {2, 2}, {3, 3}};
    QTest::newRow("everything on one page")
        << std::vector<int>{5, 5, 5} << 2 << 100 << Ranges{{2, 2}};
    QTest::newRow("only fixed ones") << std::vector<int>{5, 5} << 2 << 100 << Ranges{};
    QTest::newRow("no fixed ones")
        << std::vector<int>{40, 40, 40} << 0 << 80 << Ranges{{0, 1}, {2, 2}};
}

void PrintLayoutTest::splitRange() {
    QFETCH(std::vector<int>, sizes);
    QFETCH(int, fixed);
    QFETCH(int, space);
    QFETCH(Ranges, ranges);
    QCOMPARE(SplitRange(sizes, fixed, space), ranges);
}

void PrintLayoutTest::pagesRunDownThenAcross() {
    // Two header rows of 20 and seven data rows of 30 on a grid height of 100: two data rows a
    // page, four row pages.  Row numbers (10) and five columns of 50 on a width of 120: two
    // column pages... of two and two, then one.
    const std::vector<int> widths{10, 50, 50, 50, 50, 50};
    const std::vector<int> heights{20, 20, 30, 30, 30, 30, 30, 30, 30};
    const auto pages = SplitPages(widths, heights, 1, 2, 120, 100);
    QCOMPARE(pages.size(), std::size_t{12});
    QCOMPARE(pages[0], (TPageSlice{2, 3, 1, 2, 0, 0}));
    QCOMPARE(pages[1], (TPageSlice{4, 5, 1, 2, 1, 0}));
    QCOMPARE(pages[3], (TPageSlice{8, 8, 1, 2, 3, 0}));
    QCOMPARE(pages[4], (TPageSlice{2, 3, 3, 4, 0, 1}));
    QCOMPARE(pages[11], (TPageSlice{8, 8, 5, 5, 3, 2}));
    // A grid of headers only still prints them.
    const auto headersOnly = SplitPages(widths, {20, 20}, 1, 2, 120, 100);
    QCOMPARE(headersOnly.size(), std::size_t{3});
    QVERIFY(headersOnly[0].FirstRow > headersOnly[0].LastRow);
}

void PrintLayoutTest::pageFrameOfTheSettings_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("titleLines");
    QTest::addColumn<QRect>("grid");
    QTest::addColumn<int>("titleTop");
    QTest::addColumn<int>("footerTop");
    // 254 dpi: one device unit per tenth of a millimetre.  Page 2000 x 3000, lines of 40.
    QTest::newRow("254 dpi, two title lines")
        << 254 << 2 << QRect(50, 50 + 80 + 25, 1900, 3000 - 50 - 40 - 20 - 155) << 50
        << 3000 - 50 - 40;
    QTest::newRow("no title: no title spacing either")
        << 254 << 0 << QRect(50, 50, 1900, 3000 - 50 - 40 - 20 - 50) << 50 << 3000 - 50 - 40;
    // 600 dpi: 50 tenths = 118.1 -> 118, 25 tenths = 59.06 -> 59.
    QTest::newRow("600 dpi") << 600 << 2 << QRect(118, 118 + 80 + 59, 2000 - 236, 0) << 118
                             << 3000 - 118 - 40;
}

void PrintLayoutTest::pageFrameOfTheSettings() {
    QFETCH(int, dpi);
    QFETCH(int, titleLines);
    QFETCH(QRect, grid);
    QFETCH(int, titleTop);
    QFETCH(int, footerTop);
    TPrintSettings settings =
        GridPrintSettings("C:\\data", "C:\\methods\\VOC.M", "2026-12-14 03:00");
    settings.TitleLines.resize(static_cast<std::size_t>(titleLines));
    const TPageFrame f = PageFrame(settings, 2000, 3000, dpi, 40);
    QCOMPARE(f.GridLeft, grid.left());
    QCOMPARE(f.GridTop, grid.top());
    QCOMPARE(f.GridWidth, grid.width());
    QCOMPARE(f.TitleTop, titleTop);
    QCOMPARE(f.FooterTop, footerTop);
    // The grid ends above the footer line, with half a line between.
    QCOMPARE(f.GridTop + f.GridHeight, f.FooterTop - 20);
}

void PrintLayoutTest::footerTexts() {
    const TPrintSettings s =
        GridPrintSettings("D:\\MSDChem\\1\\DATA\\Day1", "D:\\M\\VOC.M", "2026-12-14 03:04");
    QCOMPARE(s.TitleLines,
             (std::vector<std::string>{"D:\\MSDChem\\1\\DATA\\Day1", "D:\\M\\VOC.M"}));
    QCOMPARE(PageNumberText(s, 3, 8), std::string("Page (y-x)3/8"));
    QCOMPARE(s.DateText, std::string("2026-12-14 03:04"));
}

QTEST_MAIN(PrintLayoutTest)
#include "PrintLayoutTest.moc"
