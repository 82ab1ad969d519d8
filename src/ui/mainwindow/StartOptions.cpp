// SPDX-License-Identifier: MIT
#include "ui/mainwindow/StartOptions.h"

#include <QDir>

namespace sorvane::ui {

namespace {
// Sorts the argument list into a StartOptions in one pass: known options with their values, other
// dashed words, and positional arguments. The positional ones are applied after the loop, so their
// place among the options does not matter. Paths are made absolute here, where an empty path stays
// empty instead of turning into the current folder.
QString absolute(const QString& path, const QString& currentFolder) {
    if (path.isEmpty()) {
        return path;
    }
    const QString clean = QDir::fromNativeSeparators(path);
    // " all data " ends in a blank that cleanPath keeps; only the folder part is resolved.
    const QString joined =
        QDir::isAbsolutePath(clean) ? clean : QDir(currentFolder).filePath(clean);
    return WithoutTrailingSeparator(QDir::toNativeSeparators(QDir::cleanPath(joined)));
}
} // namespace

QString WithoutTrailingSeparator(const QString& path) {
    QString p = path;
    // "C:\data\\" becomes "C:\data"; the size 3 test keeps "C:\", and a lone "/" is too short to
    // be cut.
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))) &&
           !(p.size() == 3 && p.at(1) == QLatin1Char(':'))) {
        p.chop(1);
    }
    return p;
}

StartOptions ParseStartOptions(const QStringList& arguments, const QString& currentFolder) {
    StartOptions o;
    QStringList positional;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        // The next argument is taken as the value even when it starts with a dash. An option at
        // the end of the list has no value and goes to Ignored below.
        if ((a == QLatin1String("--open") || a == QLatin1String("--method") ||
             a == QLatin1String("--service")) &&
            hasValue) {
            const QString value = arguments.at(++i);
            if (a == QLatin1String("--open")) {
                o.OpenPath = absolute(value, currentFolder);
            } else if (a == QLatin1String("--method")) {
                o.ParamMethPath = absolute(value, currentFolder);
            } else {
                o.Service = value;
            }
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            o.Ignored.append(a);
        } else {
            positional.append(a);
        }
    }
    // An empty first argument keeps the service set so far but still holds its place, so the
    // second one remains the data path. A non-empty one wins over --service.
    if (!positional.isEmpty() && !positional.at(0).isEmpty()) {
        o.Service = positional.at(0);
    }
    if (positional.size() >= 2) {
        o.ParamDataPath = absolute(WithoutTrailingSeparator(positional.at(1)), currentFolder);
    }
    // Here the option wins: a path from --method is kept over the third positional argument.
    if (positional.size() >= 3 && o.ParamMethPath.isEmpty()) {
        o.ParamMethPath = absolute(WithoutTrailingSeparator(positional.at(2)), currentFolder);
    }
    return o;
}

} // namespace sorvane::ui
