// SPDX-License-Identifier: MIT
#include "support/DialogFixtures.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "fixtures/DataMsWriter.h"

namespace sorvane::ui::test {

// Writes run folders and plain files for the tests and throws runtime_error when a folder or plain
// file cannot be written, so a test stops during set-up. ReadAll does not throw: a file it cannot
// open gives an empty array, just like an empty file.
void WriteRun(const QString& folder, const QString& name, const QString& sampleName,
              const QString& dateTime, const QString& acqMethod) {
    const QString path = QDir(folder).filePath(name);
    // mkpath also makes missing parents and succeeds if the folder is already there.
    if (!QDir().mkpath(path)) {
        throw std::runtime_error("cannot create " + path.toStdString());
    }
    fixtures::DataMsWriter ms;
    ms.texts.sampleName = sampleName.toStdString();
    ms.texts.dateTime = dateTime.toStdString();
    ms.texts.acqMethod = acqMethod.toStdString();
    ms.AddScan(60000, {fixtures::MzPoint(91, 1000)});
    ms.Write(QDir(path).filePath("DATA.MS").toStdString());
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // write returns the number of bytes taken or -1, so a short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

} // namespace sorvane::ui::test
