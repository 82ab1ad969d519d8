// SPDX-License-Identifier: MIT
#pragma once
// Small folders for the dialog tests: data folders holding only a DATA.MS header with the
// texts the batch editor shows, and file helpers.
#include <QByteArray>
#include <QString>

namespace sorvane::ui::test {

// Creates <folder>/<name> with a DATA.MS of one scan whose header holds `sampleName`,
// `dateTime` (ChemStation's form, "05 Mar 20  08:00 am") and `acqMethod`.
void WriteRun(const QString& folder, const QString& name, const QString& sampleName,
              const QString& dateTime, const QString& acqMethod = "VOC.M");

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

} // namespace sorvane::ui::test
