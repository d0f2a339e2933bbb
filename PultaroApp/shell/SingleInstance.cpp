/*
 * Lets one instance per user listen on a local socket and lets later ones hand it their document
 * paths. start() probes the socket path first, then either reports another instance, listens, or
 * goes on alone with the reason in problem_. forwardToRunning() probes again and writes the paths
 * as lines of UTF-8 over that same connection. The listening side collects the bytes of a
 * connection and emits the paths when the sender disconnects, so closing the connection is what
 * marks the end of a message.
 */
#include "PultaroApp/shell/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <cerrno>
#include <cstring>

#include "PultaroApp/shell/RuntimeFolder.h"

namespace {

// Limits how long start() may block on a program that does not answer; forwardToRunning() takes
// its limit from the caller.
constexpr int kProbeMilliseconds = 1000;

// The user id of the process listening at the other end, or -1 unknown.
long long peerUid(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    const int fd = static_cast<int>(socket.socketDescriptor());
    // User ids are unsigned and widen to zero or more, so -1 can match no owner.
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return -1;
    return credentials.uid;
}

}  // namespace

QString SingleInstance::defaultSocketPath(QString* problem) {
    QString why;
    const QString folder = pn::privateRuntimeFolder(&why);
    if (problem) *problem = why;
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/pultaro-instance");
}

SingleInstance::SingleInstance(QString socketPath, uid_t owner, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)), owner_(owner) {
    // Called for its reason alone; the path it returns is dropped and this object stays without a
    // socket.
    if (socketPath_.isEmpty()) defaultSocketPath(&problem_);
}

SingleInstance::~SingleInstance() = default;

// On Owner the socket is left connected for the caller to use. Absent and Stale set no problem
// text, while Unusable does.
SingleInstance::Probe SingleInstance::probe(QLocalSocket& socket, int timeoutMilliseconds) {
    struct stat facts {};
    // lstat judges the name itself, so a link is seen as a link and fails the socket test below.
    if (::lstat(QFile::encodeName(socketPath_).constData(), &facts) != 0) {
        if (errno == ENOENT) return Probe::Absent;
        problem_ = QStringLiteral("cannot look at %1: %2").arg(socketPath_, QString::fromLocal8Bit(std::strerror(errno)));
        return Probe::Unusable;
    }
    // A link could lead a hand-over anywhere, and what is not a socket is
    // none of ours to remove.
    if (!S_ISSOCK(facts.st_mode)) {
        problem_ = QStringLiteral("%1 is not a socket; it is left as it is").arg(socketPath_);
        return Probe::Unusable;
    }
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMilliseconds)) {
        // A refusal means the socket file is there but nobody listens. A timeout is not taken as
        // stale: the other side may just be busy, and removing its socket would cut it off from
        // later instances.
        if (socket.error() == QLocalSocket::ConnectionRefusedError) return Probe::Stale;
        problem_ = QStringLiteral("%1 does not answer: %2").arg(socketPath_, socket.errorString());
        return Probe::Unusable;
    }
    const long long uid = peerUid(socket);
    if (uid == static_cast<long long>(owner_)) return Probe::Owner;
    // Closes the connection before anything is written to the other user's program.
    socket.abort();
    problem_ = QStringLiteral("%1 is held by a program of user %2, not this user's").arg(socketPath_).arg(uid);
    return Probe::Unusable;
}

SingleInstance::Start SingleInstance::start() {
    if (socketPath_.isEmpty()) return Start::Alone;  // the constructor said why
    problem_.clear();
    QLocalSocket socket;
    switch (probe(socket, kProbeMilliseconds)) {
        case Probe::Owner:
            return Start::AnotherRuns;
        case Probe::Unusable:
            return Start::Alone;
        case Probe::Absent:
            return listen();
        case Probe::Stale:
            // Goes on to the removal below, which is reached for a refused socket alone. A file
            // that vanished in the meantime counts as removed.
            break;
    }
    // Left by an instance that ended without removing it.
    if (::unlink(QFile::encodeName(socketPath_).constData()) != 0 && errno != ENOENT) {
        problem_ = QStringLiteral("cannot remove the stale %1: %2")
                       .arg(socketPath_, QString::fromLocal8Bit(std::strerror(errno)));
        return Start::Alone;
    }
    return listen();
}

SingleInstance::Start SingleInstance::listen() {
    // No access option: with one, listening replaces whatever lies at the
    // path. The folder keeps other users out.
    server_ = std::make_unique<QLocalServer>();
    if (!server_->listen(socketPath_)) {
        problem_ = QStringLiteral("cannot listen on %1: %2").arg(socketPath_, server_->errorString());
        // The error text is read before the server is destroyed. Afterwards server_ is empty
        // again, as if listening had not been tried.
        server_.reset();
        return Start::Alone;
    }
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (server_->hasPendingConnections()) takeConnection();
    });
    return Start::Listening;
}

void SingleInstance::takeConnection() {
    QLocalSocket* socket = server_->nextPendingConnection();
    if (!socket) return;
    // Shared by the two handlers below, since they outlive this call. A path may arrive split over
    // several reads, so nothing is parsed until the disconnection.
    auto buffer = std::make_shared<QByteArray>();
    auto overflowed = std::make_shared<bool>(false);
    connect(socket, &QLocalSocket::readyRead, this, [socket, buffer, overflowed] {
        const QByteArray chunk = socket->readAll();
        if (*overflowed || buffer->size() + chunk.size() > kMaxMessageBytes) {
            // Too long to be ours: none of it is acted on.
            *overflowed = true;
            // Aborting sets off the disconnected handler, so the flag has to be set first for that
            // handler to discard the message.
            socket->abort();
            return;
        }
        buffer->append(chunk);
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer, overflowed] {
        socket->deleteLater();
        if (*overflowed) return;
        QStringList paths;
        for (const QByteArray& line : buffer->split('\n')) {
            const QString path = QString::fromUtf8(line).trimmed();
            // A relative path would be resolved against this process's working folder and not the
            // sender's, so it is dropped along with blank lines and whatever exceeds kMaxPaths.
            if (path.isEmpty() || !QDir::isAbsolutePath(path) || paths.size() >= kMaxPaths) continue;
            paths << path;
        }
        // Emitted even when the list is empty, as after the bare connection that start() makes in
        // a second instance. Receivers must accept an empty list.
        emit documentsReceived(paths);
    });
}

bool SingleInstance::forwardToRunning(const QStringList& paths, int timeoutMilliseconds) {
    if (socketPath_.isEmpty()) return false;
    problem_.clear();
    QLocalSocket socket;
    // Checked again on the connection that carries the paths.
    if (probe(socket, timeoutMilliseconds) != Probe::Owner) {
        // Absent and Stale come back without a text, so one is supplied here.
        if (problem_.isEmpty()) problem_ = QStringLiteral("nothing listens on %1").arg(socketPath_);
        return false;
    }
    QByteArray message;
    // Made absolute here because the sender's working folder is what counts: "a.xml" given in
    // /home/u is sent as /home/u/a.xml.
    for (const QString& path : paths.mid(0, kMaxPaths)) message += QFileInfo(path).absoluteFilePath().toUtf8() + '\n';
    // The receiver discards a message longer than this limit as a whole; one of exactly the limit
    // still passes.
    socket.write(message.left(kMaxMessageBytes));
    // The wait also returns false when there was nothing left to write, as with an empty list, so
    // the bytes still pending decide whether it failed.
    if (!socket.waitForBytesWritten(timeoutMilliseconds) && socket.bytesToWrite() > 0) return false;
    socket.disconnectFromServer();
    // The socket may already be closed, and then there is nothing to wait for. The outcome of the
    // wait is ignored, as the bytes have left by now.
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMilliseconds);
    return true;
}
