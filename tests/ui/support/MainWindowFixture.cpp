// SPDX-License-Identifier: MIT
#include "MainWindowFixture.h"

#include "columns/QcDataSet.h"
#include "columns/QcRules.h"
#include "demo/DemoGenerator.h"
#include "model/Data.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace sorvane::test {

// Builds the scratch folder and the window for main-window tests and plays the user in the copy
// dialogs. A DemoScratch supplies the settings file and paths from which a WindowUnderTest can be
// made. FolderContents turns a folder into a map that can be compared before and after an action.
DemoScratch::DemoScratch() {
    demo::GenerateDemoSet(dir_.path().toStdString(), demo::DemoOptions{});
    QDir(dir_.path()).mkpath(QStringLiteral("settings-test"));
}

WindowUnderTest::WindowUnderTest(const QString& settingsFile, const QStringList& arguments) {
    // Relative arguments are resolved against the process's current folder at this moment.
    window = std::make_unique<ui::TfmMain>(
        cache, log, ui::ParseStartOptions(arguments, QDir::currentPath()), settingsFile);
}

WindowUnderTest::~WindowUnderTest() {
    // The window was given the cache and the log, so it goes before them.
    window.reset();
}

void WindowUnderTest::close() {
    window->close();
}

QString ScriptedCopyDialogs::chooseFolder(const QString& title, const QString&) {
    shown << title;
    // With the script used up the answer is an empty text, which cancels.
    if (folders.empty()) {
        return {};
    }
    const QString answer = folders.front();
    folders.pop_front();
    return answer;
}

void ScriptedCopyDialogs::inform(const QString& text) {
    shown << text;
}

bool ScriptedCopyDialogs::confirm(const QString& text) {
    shown << text;
    if (confirmations.empty()) {
        return false;
    }
    const bool answer = confirmations.front();
    confirmations.pop_front();
    return answer;
}

QMap<QString, QByteArray> FolderContents(const QString& folder) {
    QMap<QString, QByteArray> contents;
    // Files alone would pass over hidden ones; with Hidden a leftover of that kind shows up too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            // Relative keys let two copies of a folder in different places compare equal.
            contents.insert(QDir(folder).relativeFilePath(path), f.readAll());
        }
    }
    return contents;
}

QStringList QcFlagLines(const TQcFlagList& flags) {
    QStringList lines;
    for (const TQcFlagList::Entry& e : flags.Flags) {
        lines << QString::fromStdString(e.DataFileName + " | " + e.CompoundName + " | " +
                                        QcFlagText(e.Flag));
    }
    return lines;
}

QStringList QcFlagLinesCheckedNow(const ui::TfmMain& window) {
    const TData& data = *window.Data();
    const std::string settings =
        QFileInfo(window.SettingsFile(QStringLiteral("QC.ini"))).absolutePath().toStdString();
    return QcFlagLines(CheckDataSetQc(data, LoadQcRules(settings, data.MethodFile)));
}

} // namespace sorvane::test
