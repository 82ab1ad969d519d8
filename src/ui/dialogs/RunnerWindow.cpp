// SPDX-License-Identifier: MIT
#include "ui/dialogs/RunnerWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace sorvane::ui {

namespace {
constexpr int kWidth = 271;
constexpr int kHeight = 62;
} // namespace

TfmProcess::TfmProcess(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint), mainWindow_(mainWindow),
      lbMessage_(new QLabel(QString::fromUtf8(kWaitingForDataAnalysis), this)),
      buttonAbort_(new QPushButton(tr("Abort"), this)) {
    setObjectName("fmProcess");
    setModal(true);
    setFixedSize(kWidth, kHeight);
    setStyleSheet("QDialog#fmProcess { border: 1px solid palette(shadow); }");

    lbMessage_->setObjectName("lbMessage");
    QFont bold = lbMessage_->font();
    bold.setBold(true);
    lbMessage_->setFont(bold);
    lbMessage_->setAlignment(Qt::AlignCenter);
    lbMessage_->setTextFormat(Qt::PlainText);

    buttonAbort_->setObjectName("ButtonAbort");
    buttonAbort_->setFlat(true);
    buttonAbort_->setAutoDefault(false);
    connect(buttonAbort_, &QPushButton::clicked, this, [this] {
        if (runner_ != nullptr) {
            runner_->ButtonAbortClick();
        }
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(lbMessage_);
    layout->addWidget(buttonAbort_, 0, Qt::AlignHCenter);

    timerProcess_.setObjectName("TimerProcess");
    timerProcess_.setInterval(200);
    connect(&timerProcess_, &QTimer::timeout, this, &TfmProcess::Tick);
}

TfmProcess::~TfmProcess() = default;

void TfmProcess::Tick() {
    if (runner_ != nullptr) {
        runner_->TimerProcessTimer();
    }
}

void TfmProcess::SetMessage(const std::string& text) {
    lbMessage_->setText(QString::fromStdString(text));
}

void TfmProcess::SetTimer(bool enabled, int intervalMs) {
    if (!enabled) {
        timerProcess_.stop();
        return;
    }
    // A timer does not fire again while its own tick runs; the execute waits inside the first
    // tick, so the progress ticks need a timer started afresh (a new interval restarts it).
    if (!timerProcess_.isActive() || timerProcess_.interval() != intervalMs) {
        timerProcess_.start(intervalMs);
    }
}

void TfmProcess::CentreOverMainWindow() {
    QRect area;
    if (mainWindow_ != nullptr) {
        area = mainWindow_->window()->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    // Integer division truncates toward zero, as the window position needs.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

int TfmProcess::RunModal() {
    running_ = true;
    buttonAbort_->setEnabled(true);
    CentreOverMainWindow();
    const int result = exec();
    running_ = false;
    return result;
}

void TfmProcess::EndModal(int modalResult) {
    if (modalResult == kModalCancel && runner_ != nullptr && runner_->InTimerProcess) {
        // The flag is written; Data Analysis stops at its next progress step and acknowledges,
        // and only then does the window close.
        buttonAbort_->setEnabled(false);
        return;
    }
    done(modalResult);
}

void TfmProcess::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void TfmProcess::SetNavigationEnabled(bool enabled) {
    emit navigationEnabledChanged(enabled);
}

void TfmProcess::RepaintGrids() {
    emit repaintGridsRequested();
}

void TfmProcess::BringSVToFront() {
    QWidget* target = mainWindow_ != nullptr ? mainWindow_->window() : this;
    target->raise();
    target->activateWindow();
}

} // namespace sorvane::ui
