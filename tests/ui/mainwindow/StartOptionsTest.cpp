// SPDX-License-Identifier: MIT
#include "ui/mainwindow/StartOptions.h"

#include <QTest>

using sorvane::ui::ParseStartOptions;

// Table-driven check of ParseStartOptions: a row in commandLines_data pairs an argument list with
// the four fields expected back, and Qt Test calls commandLines once per row. The lists hold no
// program name, so the first entry is already the service. The folder for relative paths is passed
// in as /work, which keeps the expected paths independent of where the test is run.
class StartOptionsTest : public QObject {
    Q_OBJECT
  private slots:
    void commandLines_data();
    void commandLines();
};

void StartOptionsTest::commandLines_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("open");
    // With nothing given the three paths stay empty, but the service falls back to MSDA.
    QTest::newRow("none") << QStringList{} << "MSDA"
                          << ""
                          << ""
                          << "";
    QTest::newRow("service only") << QStringList{"MSDA2"} << "MSDA2"
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("positional, trailing separators removed")
        << QStringList{"MSDA", "/data/day1/", "/m/VOC.M//"} << "MSDA"
        << "/data/day1"
        << "/m/VOC.M"
        << "";
    // "../m/VOC.M" joined to /work climbs out of it and comes back as /m/VOC.M, so paths are
    // cleaned as well as made absolute.
    QTest::newRow("relative paths taken in the current folder")
        << QStringList{"MSDA", "day1", "../m/VOC.M"} << "MSDA"
        << "/work/day1"
        << "/m/VOC.M"
        << "";
    QTest::newRow("open with method and service")
        << QStringList{"--open", "data/Samples.svb", "--method", "VOC.M", "--service", "DA2"}
        << "DA2"
        << ""
        << "/work/VOC.M"
        << "/work/data/Samples.svb";
    // The blank at the end belongs to the entry's name; trimming it would name a different path.
    QTest::newRow("all-data path keeps its blanks")
        << QStringList{"--open", "/data/ all data "} << "MSDA"
        << ""
        << ""
        << "/data/ all data ";
    QTest::newRow("--method wins over the third argument")
        << QStringList{"MSDA", "/d", "/m/A.M", "--method", "/m/B.M"} << "MSDA"
        << "/d"
        << "/m/B.M"
        << "";
    // Taking "-style" as positional would make it the service. "--open" stands last, so there is
    // no value to take.
    QTest::newRow("unknown option and option without value are not paths")
        << QStringList{"-style", "--open"} << "MSDA"
        << ""
        << ""
        << "";
}

void StartOptionsTest::commandLines() {
    // The names and types fetched here must match the columns added in commandLines_data.
    QFETCH(QStringList, arguments);
    QFETCH(QString, service);
    QFETCH(QString, data);
    QFETCH(QString, method);
    QFETCH(QString, open);
    const auto o = ParseStartOptions(arguments, "/work");
    QCOMPARE(o.Service, service);
    QCOMPARE(o.ParamDataPath, data);
    QCOMPARE(o.ParamMethPath, method);
    QCOMPARE(o.OpenPath, open);
}

QTEST_GUILESS_MAIN(StartOptionsTest)
#include "StartOptionsTest.moc"
