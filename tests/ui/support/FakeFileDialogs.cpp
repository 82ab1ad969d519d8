// SPDX-License-Identifier: MIT
#include "support/FakeFileDialogs.h"

namespace sorvane::ui::test {

// Each dialog call records its start path or question first and then takes the front answer from
// its queue, so a cancelled dialog is on record as well. openFile and saveFile share one queue and
// one record; a test must queue their answers in the order the dialogs will appear.
QString FakeFileDialogs::openFile(QWidget*, const QString& start, const QString&, const QString&) {
    fileStarts << start;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString FakeFileDialogs::saveFile(QWidget*, const QString& start, const QString&, const QString&) {
    fileStarts << start;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString FakeFileDialogs::pickFolder(QWidget*, const QString&, const QString&,
                                    const QString& start) {
    folderStarts << start;
    return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
}

bool FakeFileDialogs::askYesNo(QWidget*, const QString& text) {
    questions << text;
    // The empty check has to come first, since takeFirst needs a list with an entry.
    return !yesNoAnswers.isEmpty() && yesNoAnswers.takeFirst();
}

} // namespace sorvane::ui::test
