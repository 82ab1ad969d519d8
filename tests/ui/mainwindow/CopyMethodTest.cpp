// SPDX-License-Identifier: MIT
// "Copy method from ...": the overwrite question defaults to Cancel, the folder dialog offers no
// new folder, a declined or failed copy leaves the existing method as it was and no partial copy.
#include "ui/mainwindow/CopyMethod.h"

#include "fixtures/DataFolderWriter.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

using namespace sorvane;
using namespace sorvane::ui;

namespace {

// Answers the dialogs from lists and records what was shown.
class ScriptedDialogs : public CopyMethodDialogs {
  public:
    QStringList folders;
    QList<bool> confirmations;
    QStringList informed;
    QStringList confirmed;
    QString chooseFolder(const QString&, const QString&) override {
        return folders.isEmpty() ? QString() : folders.takeFirst();
    }
    void inform(const QString& text) override { informed << text; }
    bool confirm(const QString& text) override {
        confirmed << text;
        return !confirmations.isEmpty() && confirmations.takeFirst();
    }
};

// Runs `look` on the modal dialog once it shows (polling, as exec() blocks).
void OnModal(std::function<void(QWidget*)> look) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, look] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            look(modal);
        }
    });
    timer->start(20);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class CopyMethodTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString day_;     // the destination: a folder of data folders
    QString library_; // where the methods to copy from are
    QString source_;

    void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

  private slots:
    void init() {
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        day_ = dir_.filePath("day");
        library_ = dir_.filePath("library");
        QDir().mkpath(day_);
        QDir().mkpath(library_);
        fixtures::WriteDataFolder(day_.toStdString(), "S1.D");
        source_ =
            QString::fromStdString(fixtures::WriteMethod(library_.toStdString(), "VOC.M", {}));
        writeFile(QDir(source_).filePath("marker.txt"), "new");
        // The method already in the day's folder, with its own calibration.
        QDir().mkpath(QDir(day_).filePath("VOC.M"));
        writeFile(QDir(day_).filePath("VOC.M/marker.txt"), "old");
    }

    void enterDoesNotConfirmTheOverwrite() {
        QWidget parent;
        WidgetCopyMethodDialogs dialogs(&parent);
        QString defaultButton;
        OnModal([&defaultButton](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {
                modal->close();
                return;
            }
            if (box->defaultButton() != nullptr) {
                defaultButton = box->defaultButton()->text();
            }
            QTest::keyClick(box, Qt::Key_Return);
        });
        QVERIFY(!dialogs.confirm(QStringLiteral("Method exists. Overwrite?")));
        QCOMPARE(defaultButton, QStringLiteral("Cancel"));
    }

    // The dialog picks an existing method: it offers no new folder (its context menu offers one
    // only beside a visible button) and renames or deletes nothing.
    void theFolderDialogOffersNoNewFolder() {
        QWidget parent;
        WidgetCopyMethodDialogs dialogs(&parent);
        bool looked = false, button = true, readOnly = false;
        OnModal([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                looked = true;
                auto* b = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
                button = b != nullptr && b->isVisibleTo(dialog);
                readOnly = dialog->testOption(QFileDialog::ReadOnly);
                dialog->reject();
            } else {
                modal->close();
            }
        });
        QCOMPARE(dialogs.chooseFolder(QStringLiteral("Copy"), library_), QString());
        QVERIFY(looked);
        QVERIFY(!button);
        QVERIFY(readOnly);
    }

    // Declining keeps the old method; a copy that fails half way (a file that cannot be copied)
    // is reported with the method, the folder and the reason, and leaves the old method whole
    // and nothing beside it.
    void aDeclinedOrFailedCopyLeavesTheOldMethod_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("declined") << false << false;
        QTest::newRow("copy fails") << true << true;
    }
    void aDeclinedOrFailedCopyLeavesTheOldMethod() {
        QFETCH(bool, confirm);
        QFETCH(bool, unreadable);
        if (unreadable) {
            // A named pipe: the recursive copy refuses it after copying the files before it.
            const QByteArray fifo = QDir(source_).filePath("zz.fifo").toLocal8Bit();
            QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
        }
        ScriptedDialogs dialogs;
        dialogs.folders << source_;
        dialogs.confirmations << confirm;
        QString remembered = library_;
        const CopyMethodResult result = CopyMethodFrom(day_, remembered, dialogs);
        QCOMPARE(dialogs.confirmed, QStringList{"Method exists. Overwrite?"});
        QVERIFY(result.Method.isEmpty());
        QCOMPARE(ReadAll(QDir(day_).filePath("VOC.M/marker.txt")), QByteArray("old"));
        QCOMPARE(QDir(day_).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"S1.D", "VOC.M"}));
        if (unreadable) {
            QCOMPARE(dialogs.informed.size(), 1);
            const QString prefix =
                QStringLiteral("The method %1 cannot be copied to folder %2: ").arg(source_, day_);
            QVERIFY2(result.Error.startsWith(prefix) && result.Error.size() > prefix.size(),
                     qPrintable(result.Error));
            QCOMPARE(dialogs.informed[0], result.Error);
        } else {
            QVERIFY(dialogs.informed.isEmpty());
            QVERIFY(result.Error.isEmpty());
        }
    }

    void aConfirmedCopyReplacesTheMethod() {
        ScriptedDialogs dialogs;
        dialogs.folders << source_;
        dialogs.confirmations << true;
        QString remembered = library_;
        const CopyMethodResult result = CopyMethodFrom(day_, remembered, dialogs);
        QCOMPARE(QDir::cleanPath(result.Method), QDir::cleanPath(QDir(day_).filePath("VOC.M")));
        QCOMPARE(ReadAll(QDir(day_).filePath("VOC.M/marker.txt")), QByteArray("new"));
        QCOMPARE(QDir(day_).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"S1.D", "VOC.M"}));
    }
};

QTEST_MAIN(CopyMethodTest)
#include "CopyMethodTest.moc"
