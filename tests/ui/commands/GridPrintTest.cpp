// SPDX-License-Identifier: MIT
// Printing a grid to a PDF file and reading it back with poppler's pdftotext and pdftoppm: the
// pages of a grid wider and longer than a page, every cell once, the fixed parts on every page,
// the title lines and footer texts, the cell colours, and text kept as text (vector output).
#include "ui/print/GridPrinter.h"

#include <QHeaderView>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace sorvane::ui;

namespace {

constexpr int kRows = 70;
constexpr int kColumns = 24;

QString CellText(int r, int c) {
    return QString("R%1C%2").arg(r, 2, 10, QChar('0')).arg(c, 2, 10, QChar('0'));
}

// Runs a poppler tool; false when it fails.
bool Poppler(const QString& tool, const QStringList& args, QByteArray* out = nullptr) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        return false;
    }
    if (out != nullptr) {
        *out = p.readAllStandardOutput();
    }
    return true;
}

// The height in points of `word` in pdftotext's -bbox output, rounded; -1 when it is absent.
int WordHeight(const QString& boxes, const QString& word) {
    const QRegularExpression re("yMin=\"([0-9.]+)\"[^>]*yMax=\"([0-9.]+)\">" + word + "<");
    const QRegularExpressionMatch m = re.match(boxes);
    return m.hasMatch() ? qRound(m.captured(2).toDouble() - m.captured(1).toDouble()) : -1;
}

} // namespace

class GridPrintTest : public QObject {
    Q_OBJECT

  private slots:
    void printsEveryCellOnceWithTitlesAndFooters();
};

void GridPrintTest::printsEveryCellOnceWithTitlesAndFooters() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() ||
        QStandardPaths::findExecutable("pdftoppm").isEmpty()) {
        QSKIP("poppler-utils is not installed (scripts/install-deps.sh installs it)");
    }
    QStandardItemModel model(kRows, kColumns);
    for (int c = 0; c < kColumns; ++c) {
        model.setHorizontalHeaderItem(
            c, new QStandardItem(QString("Head%1").arg(c, 2, 10, QChar('0'))));
        for (int r = 0; r < kRows; ++r) {
            model.setItem(r, c, new QStandardItem(CellText(r, c)));
        }
    }
    model.item(0, 1)->setBackground(QColor(0, 255, 0));
    QTableView view;
    view.setModel(&model);
    view.verticalHeader()->hide();
    for (int c = 0; c < kColumns; ++c) {
        view.setColumnWidth(c, 90);
    }
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QTemporaryDir dir;
    const QString pdf = dir.filePath("grid.pdf");
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const TPrintSettings settings =
        GridPrintSettings("/lab/data/Day 14", "/lab/methods/VOCPAH.M", "2026-12-14 03:04");
    const TTableViewPrintable grid(view, 0, 1); // the first model column repeats on every page
    const int pages = PrintGrid(printer, grid, settings);
    if (qEnvironmentVariableIsSet("SORVANE_KEEP_PRINT")) {
        QFile::remove(qEnvironmentVariable("SORVANE_KEEP_PRINT"));
        QFile::copy(pdf, qEnvironmentVariable("SORVANE_KEEP_PRINT"));
    }

    QByteArray out;
    QVERIFY(Poppler("pdftotext", {pdf, "-"}, &out));
    // NFKC: pdftotext writes ligatures ("fi" as U+FB01) that would hide a path holding them.
    const QString text = QString::fromUtf8(out).normalized(QString::NormalizationForm_KC);
    QVERIFY(!text.isEmpty());
    QCOMPARE(text.count('\f'), pages);
    // Pages down and across: the fixed column shows on every page of its rows' pages, the header
    // on every page of its columns' pages.
    const int columnPages = text.count(CellText(5, 0));
    const int rowPages = text.count("Head05");
    QVERIFY2(columnPages > 1 && rowPages > 1,
             qPrintable(QString("%1 x %2").arg(columnPages).arg(rowPages)));
    QCOMPARE(columnPages * rowPages, pages);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 1; c < kColumns; ++c) {
            QVERIFY2(text.count(CellText(r, c)) == 1, qPrintable(CellText(r, c)));
        }
    }
    QCOMPARE(text.count("/lab/data/Day 14"), pages);
    QCOMPARE(text.count("/lab/methods/VOCPAH.M"), pages);
    QCOMPARE(text.count("2026-12-14 03:04"), pages);
    for (int p = 1; p <= pages; ++p) {
        QVERIFY2(text.contains(QString("Page (y-x)%1/%2").arg(p).arg(pages)),
                 qPrintable(text.left(400)));
    }

    // Cell text at the size of the header text (the style lays text out for the device it is
    // given: a screen font on the printer comes out a dozen times smaller).
    QVERIFY(Poppler("pdftotext", {"-f", "1", "-l", "1", "-bbox", pdf, "-"}, &out));
    const QString boxes = QString::fromUtf8(out);
    QCOMPARE(WordHeight(boxes, CellText(3, 2)), WordHeight(boxes, "Head02"));

    // The cell's colour as on screen.
    QVERIFY(
        Poppler("pdftoppm", {"-r", "40", "-f", "1", "-l", "1", "-png", pdf, dir.filePath("page")}));
    QImage page(QFile::exists(dir.filePath("page-1.png")) ? dir.filePath("page-1.png")
                                                          : dir.filePath("page-01.png"));
    QVERIFY(!page.isNull());
    bool lime = false;
    for (int y = 0; y < page.height() && !lime; ++y) {
        for (int x = 0; x < page.width() && !lime; ++x) {
            lime = page.pixelColor(x, y) == QColor(0, 255, 0);
        }
    }
    QVERIFY(lime);
}

QTEST_MAIN(GridPrintTest)
#include "GridPrintTest.moc"
