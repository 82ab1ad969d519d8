// SPDX-License-Identifier: MIT
#pragma once
// One running instance per user and settings folder.  The first start listens on a local
// server; a later start connects, hands over its command line and exits with code 0.  A server
// name left behind by a crashed instance is removed and taken over.
#include <QObject>
#include <QStringList>

class QLocalServer;

namespace sorvane::ui {

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // `key` tells instances apart (the settings folder); the user name is added.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString serverNameFor(const QString& key);
    const QString& serverName() const { return name_; }

    // Sends `arguments` to a running instance.  True when one took them (this start should then
    // end); false when none answers within `timeoutMs`.
    bool handOver(const QStringList& arguments, int timeoutMs = 1000) const;
    // Becomes the running instance; a stale server name is removed first.  False (with the
    // reason in *error) when the server cannot listen.
    bool listen(QString* error = nullptr);

  signals:
    // A later start's command line.
    void argumentsReceived(const QStringList& arguments);

  private:
    void readConnection();

    QString name_;
    QLocalServer* server_ = nullptr;
};

} // namespace sorvane::ui
