// SPDX-License-Identifier: MIT
#pragma once
// TfmProcess: the runner's small modal window.  It is the Qt side of TProcessRunner: the bold
// message label, the flat "Abort" button, the timer, and the event processing while the DDE
// execute waits (so that progress ticks and Abort clicks still arrive).
//
// Abort while Data Analysis runs the macro writes the abort flag at once, but the window stays
// until Data Analysis acknowledges; Abort before the macro was handed over closes the window and
// nothing is sent.
#include "chemstation/ProcessRunner.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

namespace sorvane::ui {

class TfmProcess : public QDialog, public TProcessHost {
    Q_OBJECT

  public:
    // `mainWindow` is the window the runner centres over (may be null: then the screen).
    explicit TfmProcess(QWidget* mainWindow = nullptr);
    ~TfmProcess() override;

    // The runner whose ticks and Abort clicks this window delivers; must be set before a run.
    void Bind(TProcessRunner& runner) { runner_ = &runner; }
    TProcessRunner* Runner() const { return runner_; }

    QLabel* MessageLabel() const { return lbMessage_; }
    QPushButton* AbortButton() const { return buttonAbort_; }
    const QTimer& Timer() const { return timerProcess_; }

    // Brings Sorvane's main window (or this window) to the front so that keys reach it again.
    void BringSVToFront();

    // TProcessHost
    void SetMessage(const std::string& text) override;
    void SetTimer(bool enabled, int intervalMs) override;
    int RunModal() override;
    void EndModal(int modalResult) override;
    void ProcessMessages() override;
    void SetNavigationEnabled(bool enabled) override;
    void RepaintGrids() override;

  signals:
    // The main window's four QEdit navigation buttons follow this.
    void navigationEnabledChanged(bool enabled);
    // Data Analysis may have changed the data file last opened in QEdit.
    void repaintGridsRequested();

  public slots:
    // Escape does not close the window: only Abort and the end of the run do.
    void reject() override {}

  private:
    void CentreOverMainWindow();
    void Tick();

    QWidget* mainWindow_;
    QLabel* lbMessage_;
    QPushButton* buttonAbort_;
    QTimer timerProcess_;
    TProcessRunner* runner_ = nullptr;
    bool running_ = false;
};

} // namespace sorvane::ui
