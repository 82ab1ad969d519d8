// SPDX-License-Identifier: MIT
#pragma once
// A stand-in for the desktop's file dialogs and message boxes: answers come from queues the
// test fills, and every question asked is recorded.
#include <QStringList>

#include "ui/dialogs/FileDialogs.h"

namespace sorvane::ui::test {

class FakeFileDialogs : public FileDialogs {
  public:
    // Answers, taken front first; an empty queue answers "cancel" (an empty path, No).
    QStringList fileAnswers;
    QStringList folderAnswers;
    QList<bool> yesNoAnswers;

    // What was asked.
    QStringList fileStarts;   // the preset path of each file dialog
    QStringList folderStarts; // the start folder of each folder picker
    QStringList messages;
    QStringList questions;
    QStringList opened; // files handed to the desktop

    QString openFile(QWidget*, const QString& start, const QString&, const QString&) override;
    QString saveFile(QWidget*, const QString& start, const QString&, const QString&) override;
    QString pickFolder(QWidget*, const QString&, const QString&, const QString& start) override;
    void message(QWidget*, const QString& text) override { messages << text; }
    bool askYesNo(QWidget*, const QString& text) override;
    void openWithDesktop(const QString& file) override { opened << file; }
};

} // namespace sorvane::ui::test
