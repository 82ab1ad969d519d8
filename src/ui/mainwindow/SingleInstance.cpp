// SPDX-License-Identifier: MIT
#include "ui/mainwindow/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>

namespace sorvane::ui {

namespace {
// A command line is a few paths; anything larger is not from a sibling instance.
constexpr qint64 kMaxMessageBytes = 64 * 1024;

QString userName() {
    // USER is the usual variable on Unix and USERNAME the one on Windows. If neither is set the
    // name is empty, and the key alone tells servers apart.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        user = qEnvironmentVariable("USERNAME");
    }
    return user;
}
} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent), name_(serverNameFor(key)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverNameFor(const QString& key) {
    // The line break keeps user and key apart, so "ab" with "c" differs from "a" with "bc".
    // Sixteen hex digits keep the server name short and free of special characters.
    const QByteArray hash =
        QCryptographicHash::hash((userName() + QLatin1Char('\n') + key).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return QStringLiteral("sorvane-") + QString::fromLatin1(hash);
}

bool SingleInstance::handOver(const QStringList& arguments, int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(name_);
    // False tells the caller that no instance took the arguments.
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << arguments;
    // The message is framed as a 4-byte length followed by the serialized list, which is what
    // readConnection expects.
    QDataStream(&socket) << static_cast<quint32>(message.size());
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    // The running instance closes the connection once it has read the message.
    socket.waitForDisconnected(timeoutMs);
    // Also reached when the wait above times out: the message has been written by then.
    return true;
}

bool SingleInstance::listen(QString* error) {
    server_ = new QLocalServer(this);
    // The option restricts the socket to the same user and must be set before listening starts.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // Nobody answered handOver, so a name that is taken belongs to a crashed instance.
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_)) {
            if (error) {
                *error = server_->errorString();
            }
            return false;
        }
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::readConnection);
    return true;
}

void SingleInstance::readConnection() {
    // One signal can stand for several waiting connections, so all of them are taken.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Data can arrive in pieces. The handler returns until enough is there and runs again
            // on the next readyRead.
            if (socket->bytesAvailable() < 4) {
                return;
            }
            quint32 size = 0;
            // Peeking leaves the length in the buffer, so a later call can start over from the
            // same point.
            const QByteArray header = socket->peek(4);
            QDataStream sizeIn(header);
            sizeIn >> size;
            if (size > kMaxMessageBytes) {
                socket->abort();
                return;
            }
            // For a 40-byte message this waits until 44 bytes have arrived.
            if (socket->bytesAvailable() < 4 + static_cast<qint64>(size)) {
                return;
            }
            socket->read(4);
            QStringList arguments;
            const QByteArray message = socket->read(size);
            QDataStream in(message);
            in >> arguments;
            // Closing first releases the sender from its wait before the receiving slots do their
            // work.
            socket->disconnectFromServer();
            emit argumentsReceived(arguments);
        });
    }
}

} // namespace sorvane::ui
