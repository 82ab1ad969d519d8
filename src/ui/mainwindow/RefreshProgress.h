// SPDX-License-Identifier: MIT
#pragma once
// The window's progress while a data set of many data folders is opened or refreshed: the data
// set reports progress for kProgressMinFolders folders or more (TRefreshControl), and from the
// first report on a modal dialog shows "Refreshing data folder n of N" with a Cancel button
// (Escape cancels too).  Each report lets the event loop run, so the window repaints; the
// dialog being application-modal, input reaches only it.
#include "model/Data.h"

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace sorvane::ui {

class RefreshProgress {
  public:
    explicit RefreshProgress(QWidget* parent);
    ~RefreshProgress();
    RefreshProgress(const RefreshProgress&) = delete;
    RefreshProgress& operator=(const RefreshProgress&) = delete;

    // The control to hand to TData::Refresh; valid as long as this object.
    TRefreshControl Control();
    // Whether the analyst cancelled (Cancel or Escape).
    bool Cancelled() const { return cancelled_; }

    static QString Label(std::size_t done, std::size_t total);

  private:
    void report(std::size_t done, std::size_t total);

    QWidget* parent_;
    QPointer<QProgressDialog> dialog_;
    bool cancelled_ = false;
};

} // namespace sorvane::ui
