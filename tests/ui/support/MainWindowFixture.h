// SPDX-License-Identifier: MIT
#pragma once
// Helpers of the main-window tests: a demo data set in a scratch folder, a settings folder of
// its own, and a window built the way the program builds it.
#include "ui/mainwindow/CopyMethod.h"
#include "ui/mainwindow/MainWindow.h"

#include "datafolder/Log.h"
#include "model/DataCache.h"

#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <memory>

namespace sorvane::test {

// The demo set (method VOCPAH.M, data folders in data/, batch data/Samples.svb) and an empty
// settings folder beside it, in a fresh scratch folder.
class DemoScratch {
  public:
    DemoScratch();
    QString root() const { return dir_.path(); }
    QString method() const { return dir_.filePath("VOCPAH.M"); }
    QString data() const { return dir_.filePath("data"); }
    QString batch() const { return dir_.filePath("data/Samples.svb"); }
    QString settingsFolder() const { return dir_.filePath("settings-test"); }
    QString settingsFile() const { return dir_.filePath("settings-test/Sorvane.XML"); }
    QString path(const QString& relative) const { return dir_.filePath(relative); }

  private:
    QTemporaryDir dir_;
};

// A window with its own log and cache.  The start-up step is run by the test, not by the timer.
struct WindowUnderTest {
    explicit WindowUnderTest(const QString& settingsFile, const QStringList& arguments = {});
    ~WindowUnderTest();
    TLog log;
    TDataCache cache{log};
    std::unique_ptr<ui::TfmMain> window;
    // Closes the window as the user does (the settings are saved).
    void close();
};

// Answers the dialogs of "Copy method from ..." from a script.
class ScriptedCopyDialogs : public ui::CopyMethodDialogs {
  public:
    std::deque<QString> folders;    // answers of the folder dialog ("" cancels)
    std::deque<bool> confirmations; // answers of OK / Cancel
    QStringList shown;              // every text shown (titles, messages, questions)
    QString chooseFolder(const QString& title, const QString& startFolder) override;
    void inform(const QString& text) override;
    bool confirm(const QString& text) override;
};

// Every file below `folder` with its bytes, by relative path.
QMap<QString, QByteArray> FolderContents(const QString& folder);

// One line per QC flag: data file, compound and the flag's text (value, reference, limits).
QStringList QcFlagLines(const TQcFlagList& flags);
// The lines of the flags a check of the window's data set, as its files now are, gives under
// the rules the window applies.
QStringList QcFlagLinesCheckedNow(const ui::TfmMain& window);

} // namespace sorvane::test
