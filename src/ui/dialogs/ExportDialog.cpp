// SPDX-License-Identifier: MIT
#include "ui/dialogs/ExportDialog.h"

#include "datafolder/Log.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

#include "datafolder/Log.h"
#include "export/ExportFiles.h"
#include "model/Data.h"
#include "platform/FileSystem.h"
#include "ui/dialogs/ColumnEditorDialog.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/settings/SettingsStore.h"
#include "ui/widgets/ConfigurationBox.h"

namespace sorvane::ui {

namespace {

// Thrown by the progress callback when the user cancels; the exporters write nothing then.
struct ExportCancelled : std::runtime_error {
    // Being a runtime_error, it must be caught before std::exception in exportNow(), or a cancel
    // would be reported as a failed export.
    ExportCancelled() : std::runtime_error("export cancelled") {}
};

// Shows the wait cursor for the length of a scope, early returns and exceptions included. Override
// cursors form a stack, so a copy would pop one entry too many; hence no copying.
class WaitCursor {
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// Makes no widgets: build() must run before prepare() or showFor(), which fill them. From there
// exportNow() saves the settings, loads the configuration, writes the file and offers to open it,
// then makes the copy and closes the dialog.
ExportDialog::ExportDialog(TColumns& mainColumns, FileDialogs& dialogs, SettingsStore* settings,
                           QWidget* parent)
    : QDialog(parent), mainColumns_(mainColumns), dialogs_(dialogs), settings_(settings),
      clock_(&platform::NowLocal) {
    columns_.SetMainSet(&mainColumns_);
    columns_.ShowMessage = [this](const std::string& text) {
        dialogs_.message(this, QString::fromStdString(text));
    };
}

ExportDialog::~ExportDialog() = default;

void ExportDialog::buildControls() {
    edFileName_ = new QLineEdit(this);
    edFileName_->setObjectName("edFileName");
    // The name is worked out by showStep() and handed to writeExport(), so it is shown but not
    // typed.
    edFileName_->setReadOnly(true);
    edFileName_->setAccessibleName("Save to");
    edFileName_->setMinimumWidth(460);
    cbSaveCopy_ = new QCheckBox("Save a copy to folder", this);
    cbSaveCopy_->setObjectName("cbSaveCopy");
    edFolderCopy_ = new QLineEdit(this);
    edFolderCopy_->setObjectName("edFolderCopy");
    edFolderCopy_->setAccessibleName("Copy folder");
    folderButton_ = new QToolButton(this);
    folderButton_->setArrowType(Qt::DownArrow);
    folderButton_->setAccessibleName("Choose the copy folder");
    connect(folderButton_, &QToolButton::clicked, this, &ExportDialog::pickFolder);
    edColumnConfiguration_ = new ConfigurationBox(this);
    edColumnConfiguration_->setObjectName("edColumnConfiguration");
    edColumnConfiguration_->setEditorEnabled(true);
    connect(edColumnConfiguration_, &ConfigurationBox::editorRequested, this,
            &ExportDialog::openEditor);
    connect(edColumnConfiguration_, &ConfigurationBox::openRequested, this, [this] {
        const QString chosen =
            ColumnEditorDialog::chooseFile(this, dialogs_, edColumnConfiguration_->path());
        // An empty text means the user cancelled, and the present path stays. The file itself is
        // not read before the export.
        if (!chosen.isEmpty()) {
            edColumnConfiguration_->setPath(chosen);
        }
    });
    connect(edColumnConfiguration_, &ConfigurationBox::fileChosen, this, [this](const QString& p) {
        edColumnConfiguration_->setPath(p);
        // A warning left by an earlier failed load belongs to the old path, so it goes when
        // another file is picked.
        edColumnConfiguration_->setWarning(false);
    });
}

// Lays out the common controls, with `extra` (may be null) below them for a dialog's own options.
// The layout makes the dialog the parent of `extra`, which is then deleted with it.
void ExportDialog::build(const QString& caption, const QString& section, QWidget* extra) {
    setWindowTitle(caption);
    // Must be set before any settings are loaded or saved, since it names the section they use.
    section_ = section;
    buildControls();
    auto* saveTo = new QLabel("Save to", this);
    saveTo->setBuddy(edFileName_);
    auto* configuration = new QLabel("Column configuration", this);
    configuration->setBuddy(edColumnConfiguration_);
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(0);
    folderRow->addWidget(edFolderCopy_);
    folderRow->addWidget(folderButton_);

    btOK_ = new QPushButton("Export", this);
    btOK_->setObjectName("btOK");
    btOK_->setDefault(true);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("btCancel");
    connect(btOK_, &QPushButton::clicked, this, &ExportDialog::exportNow);
    connect(close, &QPushButton::clicked, this, &ExportDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK_);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(saveTo);
    layout->addWidget(edFileName_);
    layout->addWidget(cbSaveCopy_);
    layout->addLayout(folderRow);
    layout->addWidget(configuration);
    layout->addWidget(edColumnConfiguration_);
    if (extra != nullptr) {
        layout->addWidget(extra);
    }
    layout->addStretch();
    layout->addLayout(buttons);
}

// Needs build() first. Without a store the controls keep what they hold; the extra options are
// read last, from the same section.
void ExportDialog::loadSettings() {
    if (settings_ == nullptr) {
        return;
    }
    const SettingsStore& s = *settings_;
    cbSaveCopy_->setChecked(s.boolValue(section_, "cbSaveCopy.Checked", false));
    edFolderCopy_->setText(s.value(section_, "edFolderCopy.Text"));
    edFileName_->setText(s.value(section_, "edFileName.Text"));
    edColumnConfiguration_->setPath(s.value(section_, "edColumnConfiguration.Text"));
    loadExtraSettings(s, section_);
}

void ExportDialog::saveSettings() const {
    if (settings_ == nullptr) {
        return;
    }
    SettingsStore& s = *settings_;
    s.setBool(section_, "cbSaveCopy.Checked", cbSaveCopy_->isChecked());
    s.setValue(section_, "edFolderCopy.Text", edFolderCopy_->text());
    s.setValue(section_, "edFileName.Text", edFileName_->text());
    s.setValue(section_, "edColumnConfiguration.Text", edColumnConfiguration_->path());
    // The extra options go in before the store is written, so that one save covers both.
    saveExtraSettings(s, section_);
    s.saveUnlessDamaged(); // a damaged file waits for the main window's close
}

// Runs after loadSettings() because it corrects what was loaded: an empty configuration path
// becomes the default file, and the stored file name gives way to one made from the batch path and
// the present time. Without a data set the stored name stays.
void ExportDialog::showStep() {
    if (edColumnConfiguration_->path().isEmpty()) {
        edColumnConfiguration_->setPath(QString::fromStdString(TColumns::DefaultFileName()));
    }
    const TDateTime stamp = clock_();
    if (dataSet_ != nullptr) {
        edFileName_->setText(QString::fromStdString(ExportFileBase(dataSet_->BatchPath, stamp)));
    }
}

void ExportDialog::prepare(const TData* dataSet) {
    dataSet_ = dataSet;
    loadSettings();
    showStep();
}

int ExportDialog::showFor(const TData* dataSet) {
    prepare(dataSet);
    return exec();
}

void ExportDialog::pickFolder() {
    const QString chosen = dialogs_.pickFolder(
        this, QApplication::applicationName(),
        "A copy of the export files will be stored in the selected folder", edFolderCopy_->text());
    if (!chosen.isEmpty()) {
        edFolderCopy_->setText(chosen);
    }
}

void ExportDialog::openEditor() {
    // The path returned by the editor is dropped, so the box here keeps its own. Changes saved to
    // that same file still count, as it is read again at export.
    ColumnEditorDialog::run(this, edColumnConfiguration_->path(), dialogs_, settings_);
}

bool ExportDialog::loadConfiguration() {
    // The warning is set first and cleared only after a successful load, so both failure exits
    // leave it on.
    edColumnConfiguration_->setWarning(true);
    try {
        if (!columns_.LoadFromFile(edColumnConfiguration_->path().toStdString())) {
            return false;
        }
    } catch (const std::exception& e) {
        dialogs_.message(this, QString::fromStdString(e.what()));
        return false;
    }
    edColumnConfiguration_->setWarning(false);
    return true;
}

// Large data sets show a progress window whose "Cancel" abandons the export; the exporters write
// nothing until the whole file is built.
std::string ExportDialog::writeWithProgress() {
    std::unique_ptr<QProgressDialog> progress;
    // Below the threshold the pointer stays null, and the callback then only consults the probe.
    if (dataSet_->size() >= progressThreshold_) {
        progress = std::make_unique<QProgressDialog>("Exporting ...", "Cancel", 0,
                                                     static_cast<int>(dataSet_->size()), this);
        progress->setWindowModality(Qt::WindowModal);
        // Without this the window would wait to see whether the work takes long before it appears.
        progress->setMinimumDuration(0);
    }
    auto onProgress = [&](std::size_t done, std::size_t total) {
        if (progress) {
            // The writer's total may differ from the row count used at the start, so the range
            // follows each call.
            progress->setMaximum(static_cast<int>(total));
            progress->setValue(static_cast<int>(done));
            // The export runs on the user interface thread; a click on "Cancel" is noticed only if
            // events are handled here.
            QApplication::processEvents();
            if (progress->wasCanceled()) {
                throw ExportCancelled();
            }
        }
        // The optional probe can cancel with false, with or without a progress window.
        if (probe_ && !probe_(done, total)) {
            throw ExportCancelled();
        }
    };
    return writeExport(edFileName_->text().toStdString(), onProgress);
}

void ExportDialog::exportNow() {
    // writeWithProgress() reads the data set without a check of its own.
    if (dataSet_ == nullptr) {
        return;
    }
    // Saved before the work starts, so the choices are kept even if the export fails or is
    // cancelled.
    saveSettings();
    std::string file;
    // The error text is carried out of the block so that its message appears after the normal
    // cursor is back.
    QString failure;
    {
        WaitCursor wait;
        if (!loadConfiguration()) {
            return;
        }
        try {
            file = writeWithProgress();
        } catch (const ExportCancelled&) {
            // Cancelling is the user's own choice: no message, and the dialog stays open.
            return;
        } catch (const std::exception& e) {
            failure = QString::fromStdString(e.what());
        }
    }
    if (!failure.isEmpty()) {
        ProgramLog().Write(failure.toStdString());
        dialogs_.message(this, failure); // nothing after a failed write runs
        return;
    }
    lastExport_ = QString::fromStdString(file);
    if (dialogs_.askYesNo(this, openQuestion() + "\n\n" + lastExport_)) {
        dialogs_.openWithDesktop(lastExport_);
    }
    // The copy comes after the question about opening the file. If it fails the user is told, but
    // the export stands and the dialog still closes.
    if (cbSaveCopy_->isChecked()) {
        saveCopy(file);
    }
    accept();
}

void ExportDialog::saveCopy(const std::string& file) {
    const QString folder = edFolderCopy_->text().trimmed();
    std::string reason;
    // A folder of blanks only is trimmed to nothing and counts as not given.
    if (folder.isEmpty()) {
        reason = "no folder is given";
    } else if (!CopyExportFile(file, QDir::fromNativeSeparators(folder).toStdString(), &reason)
                    .empty()) {
        // A non-empty result from CopyExportFile() means success; an empty one falls through to
        // the message, with a general reason if none was supplied.
        return;
    } else if (reason.empty()) {
        reason = "the file could not be written";
    }
    const QString why = QString::fromStdString(reason);
    ProgramLog().Write("Export copy not saved to folder " + folder.toStdString() + ": " + reason);
    // Both texts go into one arg() call, which fills the places in a single pass; with two calls,
    // a folder named "out%2" would have the reason put into its name.
    dialogs_.message(this, QStringLiteral("The export was saved, but its copy could not be saved "
                                          "to folder %1:\n%2")
                               .arg(QDir::toNativeSeparators(folder), why));
}

// QDialog sends accept(), reject() and the window's close button through here, so the settings are
// saved whichever way the dialog ends.
void ExportDialog::done(int result) {
    saveSettings();
    QDialog::done(result);
}

} // namespace sorvane::ui
