// SPDX-License-Identifier: MIT
#pragma once
// The command line of the window program:
//   sorvane [SERVICE [DATAPATH [METHPATH]]] [--open PATH] [--method METHOD.M] [--service NAME]
// The positional arguments are the DDE service of Data Analysis, a data path and a method path
// (trailing separators removed).  --open names a batch file, an all-data path or a folder that
// holds data folders, opened at start-up as if chosen in the navigator; --method and --service
// stand for the third and first positional argument.
#include <QString>
#include <QStringList>

namespace sorvane::ui {

struct StartOptions {
    QString Service = QStringLiteral("MSDA");
    QString ParamDataPath;
    QString ParamMethPath;
    QString OpenPath;
    // Options this program does not know, reported once in the log.
    QStringList Ignored;
};

// `arguments` without the program name.  Relative paths are made absolute against
// `currentFolder`, so that a second start in another folder hands over usable paths.
StartOptions ParseStartOptions(const QStringList& arguments, const QString& currentFolder);

// The path without trailing separators ("/" and "C:\" stay as they are).
QString WithoutTrailingSeparator(const QString& path);

} // namespace sorvane::ui
