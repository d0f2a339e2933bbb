#include "PultaroApp/shell/SingleInstance.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

QString SingleInstance::defaultServerName() { return QStringLiteral("pultaro-%1").arg(::getuid()); }

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::listen() {
    // Asked first: listening with an access option replaces whatever lies
    // at the socket's path, a running instance's socket included.
    {
        QLocalSocket probe;
        probe.connectToServer(serverName_);
        if (probe.waitForConnected(1000)) return false;
    }
    // Nobody answers: a socket left by an instance that crashed can go.
    QLocalServer::removeServer(serverName_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(serverName_)) {
        server_.reset();
        return true;  // no socket to be had: this instance runs on its own
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (server_->hasPendingConnections()) takeConnection();
    });
    return true;
}

void SingleInstance::takeConnection() {
    QLocalSocket* socket = server_->nextPendingConnection();
    if (!socket) return;
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [socket, buffer] {
        const QByteArray chunk = socket->readAll();
        if (buffer->size() + chunk.size() > kMaxMessageBytes) {
            socket->abort();
            return;
        }
        buffer->append(chunk);
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
        socket->deleteLater();
        if (buffer->size() > kMaxMessageBytes) return;
        QStringList paths;
        for (const QByteArray& line : buffer->split('\n')) {
            const QString path = QString::fromUtf8(line).trimmed();
            if (path.isEmpty() || !QDir::isAbsolutePath(path) || paths.size() >= kMaxPaths) continue;
            paths << path;
        }
        emit documentsReceived(paths);
    });
}

bool SingleInstance::forwardToRunning(const QStringList& paths, int timeoutMilliseconds) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(timeoutMilliseconds)) return false;
    QByteArray message;
    for (const QString& path : paths.mid(0, kMaxPaths)) message += QFileInfo(path).absoluteFilePath().toUtf8() + '\n';
    socket.write(message.left(kMaxMessageBytes));
    if (!socket.waitForBytesWritten(timeoutMilliseconds) && socket.bytesToWrite() > 0) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMilliseconds);
    return true;
}
