/*
 * Serves scripted HTTP answers to clients under test, over plain TCP and TLS. A listener wraps
 * each new connection in a socket owned by the server, and readFrom() gathers bytes until one
 * request is complete, records it and looks up its route. answer() then sends, delays, cuts,
 * streams or parks the reply according to the route's kind. Parked replies wait in a list until
 * releaseHeld(). Everything is driven by socket signals and timers on one thread, so nothing moves
 * unless that thread runs its events.
 */
#include "support/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "support/ThrowAwayCertificates.h"

namespace pn::testing {
namespace {

constexpr qsizetype kMaxHead = 64 * 1024;
constexpr qint64 kMaxBody = 16 * 1024 * 1024;
constexpr qint64 kStreamChunk = 64 * 1024;
// Checked before each chunk is written, so the backlog can pass this mark by up to one chunk.
constexpr qint64 kStreamBacklog = 1024 * 1024;  // written but not yet sent

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 307: return "Temporary Redirect";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 413: return "Payload Too Large";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

bool hasHeaderNamed(const HttpHeaders& headers, const QByteArray& name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// The status line and headers; `bodyLength` below zero declares no length.
QByteArray head(const HttpReply& reply, qint64 bodyLength) {
    QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers) text += name + ": " + value + "\r\n";
    // A Content-Length set by the route wins, so a test can declare a length that differs from the
    // body's.
    if (bodyLength >= 0 && !hasHeaderNamed(reply.headers, "Content-Length"))
        text += "Content-Length: " + QByteArray::number(bodyLength) + "\r\n";
    text += "Connection: close\r\n\r\n";
    return text;
}

QByteArray serialized(const HttpReply& reply) { return head(reply, reply.body.size()) + reply.body; }

void send(QTcpSocket* socket, const HttpReply& reply) {
    socket->write(serialized(reply));
    // Qt closes the connection only after the pending bytes are written, so the reply is not cut
    // short.
    socket->disconnectFromHost();
}

// Over TLS, bytes wait in two places: plain ones not yet encrypted and encrypted ones not yet
// written to the network. Counting only the first would let the backlog grow unseen.
qint64 unsent(QTcpSocket* socket) {
    qint64 pending = socket->bytesToWrite();
    if (auto* secure = qobject_cast<QSslSocket*>(socket)) pending += secure->encryptedBytesToWrite();
    return pending;
}

}  // namespace

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const { return hasHeaderNamed(headers, name); }

HttpReply HttpReply::text(int status, const QByteArray& body, const QByteArray& contentType) {
    HttpReply reply;
    reply.status = status;
    reply.headers.emplaceBack("Content-Type", contentType);
    reply.body = body;
    return reply;
}

Route Route::reply(HttpReply reply) {
    Route route;
    route.reply_ = std::move(reply);
    return route;
}

Route Route::redirect(const QByteArray& location, int status) {
    HttpReply reply = HttpReply::text(status, "moved to " + location);
    reply.headers.emplaceBack("Location", location);
    return Route::reply(std::move(reply));
}

Route Route::held(HttpReply reply) {
    Route route = Route::reply(std::move(reply));
    route.kind_ = Kind::Held;
    return route;
}

Route Route::delayed(HttpReply reply, std::chrono::milliseconds delay) {
    Route route = Route::reply(std::move(reply));
    route.kind_ = Kind::Delayed;
    route.delay_ = delay;
    return route;
}

Route Route::closeMidBody(HttpReply reply) {
    Route route = Route::reply(std::move(reply));
    route.kind_ = Kind::CloseMidBody;
    return route;
}

Route Route::pausedMidBody(HttpReply reply) {
    Route route = Route::reply(std::move(reply));
    route.kind_ = Kind::PausedMidBody;
    return route;
}

// Only the head's data and a byte count are kept here; stream() makes the body as it goes.
Route Route::hugeBody(qint64 bytes, bool declareLength) {
    Route route;
    route.kind_ = Kind::Huge;
    route.reply_.headers.emplaceBack("Content-Type", "application/octet-stream");
    route.hugeBytes_ = bytes;
    route.declareLength_ = declareLength;
    return route;
}

Route Route::garbage(const QByteArray& bytes) {
    Route route;
    route.kind_ = Kind::Garbage;
    // The raw bytes travel in the body field, but answer() writes them without a status line or
    // headers.
    route.reply_.body = bytes;
    return route;
}

Route Route::handler(Handler handler) {
    Route route;
    route.kind_ = Kind::Handler;
    route.handler_ = std::move(handler);
    return route;
}

// Takes the raw connections so that both ports share one way of serving;
// the HTTPS one starts the server side of the handshake first.
class LoopbackHttpServer::Listener final : public QTcpServer {
  public:
    Listener(LoopbackHttpServer& owner, bool secure) : owner_(owner), secure_(secure) {
        // No port is given, so the system picks a free one; each listener gets its own, and
        // parallel test runs do not collide.
        if (!listen(QHostAddress::LocalHost)) throw std::runtime_error("loopback server: cannot listen");
        if (secure_) {
            const ThrowAwayCertificates& certificates = throwAwayCertificates();
            certificate_ = certificates.server;
            key_ = certificates.serverKey;
        }
    }
    void setCertificate(const QSslCertificate& certificate, const QSslKey& key) {
        certificate_ = certificate;
        key_ = key;
    }

  protected:
    void incomingConnection(qintptr descriptor) override {
        if (!secure_) {
            // The parent is the server rather than this listener, which is how the server's
            // destructor finds open sockets among its children.
            auto* socket = new QTcpSocket(&owner_);
            socket->setSocketDescriptor(descriptor);
            owner_.accept(socket, false);
            return;
        }
        auto* socket = new QSslSocket(&owner_);
        socket->setSocketDescriptor(descriptor);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate_);
        configuration.setPrivateKey(key_);
        // No certificate is asked of the client.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket->setSslConfiguration(configuration);
        // The signals are connected before the handshake starts, and the certificate and key are
        // set by then too, since the handshake needs them.
        owner_.accept(socket, true);
        socket->startServerEncryption();
    }

  private:
    LoopbackHttpServer& owner_;
    const bool secure_;
    QSslCertificate certificate_;
    QSslKey key_;
};

// What one connection has sent so far and whether its single answer is decided. The readyRead
// handler shares ownership of it, so it lives as long as that signal connection.
struct LoopbackHttpServer::Connection {
    QTcpSocket* socket = nullptr;
    bool secure = false;
    QByteArray buffer;
    bool answered = false;
};

LoopbackHttpServer::LoopbackHttpServer()
    : http_(std::make_unique<Listener>(*this, false)), https_(std::make_unique<Listener>(*this, true)) {}

LoopbackHttpServer::~LoopbackHttpServer() {
    http_->close();
    https_->close();
    // Sockets are children: they go with this object, without signals to it.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) {
        // The members are gone by the time QObject deletes the child sockets, so a signal still
        // reaching this object then would touch dead state.
        socket->disconnect(this);
        socket->abort();
    }
}

QUrl LoopbackHttpServer::url(const QString& pathAndQuery) const {
    // The path is filled in last, so percent escapes in it, as in "/a%20b", are not taken for
    // place markers.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(httpPort()).arg(pathAndQuery));
}

QUrl LoopbackHttpServer::httpsUrl(const QString& pathAndQuery) const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(httpsPort()).arg(pathAndQuery));
}

quint16 LoopbackHttpServer::httpPort() const { return http_->serverPort(); }
quint16 LoopbackHttpServer::httpsPort() const { return https_->serverPort(); }

void LoopbackHttpServer::route(const QByteArray& method, const QByteArray& path, Route route) {
    routes_.insert_or_assign({method, path}, std::move(route));
}

void LoopbackHttpServer::setServerCertificate(const QSslCertificate& certificate, const QSslKey& key) {
    // The listener reads the certificate for each new connection, so connections already open keep
    // the earlier one.
    https_->setCertificate(certificate, key);
}

int LoopbackHttpServer::requestCount(const QByteArray& path) const {
    return static_cast<int>(
        std::count_if(requests_.begin(), requests_.end(), [&](const RecordedRequest& r) { return r.path == path; }));
}

int LoopbackHttpServer::heldCount() const {
    // A closed connection's socket deletes itself through the event loop, which clears the
    // pointer; a client that left is therefore counted until those events have run.
    return static_cast<int>(std::count_if(held_.begin(), held_.end(), [](const Held& h) { return !h.socket.isNull(); }));
}

void LoopbackHttpServer::releaseHeld() {
    std::vector<Held> held;
    // The list is emptied before anything is sent, so each entry is answered once and requests
    // held from now on wait for the next call.
    held.swap(held_);
    for (const Held& h : held) {
        // A socket can be disconnected yet not deleted, so the pointer alone does not show that
        // the client is still there.
        if (!h.socket || h.socket->state() != QAbstractSocket::ConnectedState) continue;
        if (h.bodySent < 0) {
            send(h.socket, h.reply);
        } else {
            h.socket->write(h.reply.body.mid(h.bodySent));
            h.socket->disconnectFromHost();
        }
    }
}

// An exact method wins over "*": with both "POST" and "*" on "/a", a POST gets the first and a GET
// the second. The pointer refers into the route table.
const Route* LoopbackHttpServer::find(const QByteArray& method, const QByteArray& path) const {
    auto it = routes_.find({method, path});
    if (it == routes_.end()) it = routes_.find({"*", path});
    return it == routes_.end() ? nullptr : &it->second;
}

void LoopbackHttpServer::accept(QTcpSocket* socket, bool secure) {
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    connection->secure = secure;
    connect(socket, &QTcpSocket::readyRead, this, [this, connection] { readFrom(*connection); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

// Runs on each arrival of data and parses from the start of the buffer until the request is whole.
// Refused requests are answered without being recorded; one that merely lacks a route is recorded,
// then gets 404.
void LoopbackHttpServer::readFrom(Connection& connection) {
    QTcpSocket* socket = connection.socket;
    if (connection.answered) {
        // One answer per connection: later bytes are drained and dropped, not parsed as another
        // request.
        socket->readAll();
        return;
    }
    connection.buffer += socket->readAll();
    const qsizetype headEnd = connection.buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (connection.buffer.size() > kMaxHead) {
            connection.answered = true;
            send(socket, HttpReply::text(431, "head too large"));
        }
        return;
    }
    const QList<QByteArray> lines = connection.buffer.left(headEnd).split('\n');
    // Lines are split at the line feed, and trimming removes the carriage return. value() yields
    // an empty item where an index is missing, so a malformed line reaches the 400 check below.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    RecordedRequest request;
    request.secure = connection.secure;
    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    // For "/a?b=1" the mark is at 2, which gives the path "/a" and the query "b=1".
    const qsizetype question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QByteArray() : target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines without a colon, or with nothing before it, are skipped rather than refused.
        if (colon > 0) request.headers.emplaceBack(lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed());
    }
    if (requestLine.size() != 3 || request.method.isEmpty() || !request.path.startsWith('/')) {
        connection.answered = true;
        send(socket, HttpReply::text(400, "bad request line"));
        return;
    }
    // Body length is known only from Content-Length, so any transfer coding is turned down.
    if (request.hasHeader("Transfer-Encoding")) {
        connection.answered = true;
        send(socket, HttpReply::text(501, "chunked request bodies are not served"));
        return;
    }
    bool lengthRead = true;
    const qint64 length = request.hasHeader("Content-Length") ? request.header("Content-Length").toLongLong(&lengthRead)
                                                              : 0;
    // An unreadable or negative length gets the same 413 as one that is too large, before the body
    // is awaited.
    if (!lengthRead || length < 0 || length > kMaxBody) {
        connection.answered = true;
        send(socket, HttpReply::text(413, "body refused"));
        return;
    }
    // The 4 is the blank line's "\r\n\r\n". With a declared length of 10 and 4 body bytes here, 4
    // < 10 returns and the next arrival tries again.
    if (connection.buffer.size() - (headEnd + 4) < length) return;
    request.body = connection.buffer.mid(headEnd + 4, length);
    // Set before the route acts, because a held or delayed reply leaves the connection open for
    // more incoming data.
    connection.answered = true;
    connection.buffer.clear();
    requests_.push_back(request);
    const Route* route = find(request.method, request.path);
    if (route == nullptr) {
        send(socket, HttpReply::text(404, "no route for " + request.method + ' ' + request.path));
        return;
    }
    answer(socket, *route, request);
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Route& route, const RecordedRequest& request) {
    switch (route.kind_) {
        case Route::Kind::Reply:
            send(socket, route.reply_);
            return;
        case Route::Kind::Held:
            held_.push_back({socket, route.reply_});
            return;
        case Route::Kind::Delayed: {
            // The reply is copied because the route may be a handler's temporary result, gone
            // before the timer fires. With the socket as context, the timer does nothing once the
            // socket is deleted.
            const HttpReply reply = route.reply_;
            QTimer::singleShot(route.delay_, socket, [socket, reply] { send(socket, reply); });
            return;
        }
        case Route::Kind::CloseMidBody:
            socket->write(head(route.reply_, route.reply_.body.size()) +
                          route.reply_.body.left(route.reply_.body.size() / 2));
            socket->disconnectFromHost();
            return;
        case Route::Kind::PausedMidBody: {
            // A body of 7 bytes sends 3 now, with a declared length of 7, and releaseHeld() sends
            // the other 4.
            const qsizetype half = route.reply_.body.size() / 2;
            socket->write(head(route.reply_, route.reply_.body.size()) + route.reply_.body.left(half));
            held_.push_back({socket, route.reply_, half});
            return;
        }
        case Route::Kind::Huge:
            socket->write(head(route.reply_, route.declareLength_ ? route.hugeBytes_ : -1));
            stream(socket, std::make_shared<qint64>(route.hugeBytes_));
            return;
        case Route::Kind::Garbage:
            socket->write(route.reply_.body);
            socket->disconnectFromHost();
            return;
        case Route::Kind::Handler: {
            const Route decided = route.handler_(request);
            // Refusing a second handler keeps this recursion one level deep.
            if (decided.kind_ == Route::Kind::Handler)
                send(socket, HttpReply::text(500, "a handler answered with another handler"));
            else
                answer(socket, decided, request);
            return;
        }
    }
}

// Keeps the backlog topped up: each report of sent bytes triggers a refill, so a client that stops
// reading also stops the stream. The handlers share one counter. 100,000 bytes go out as chunks of
// 65,536 and 34,464.
void LoopbackHttpServer::stream(QTcpSocket* socket, std::shared_ptr<qint64> remaining) {
    static const QByteArray chunk(kStreamChunk, 'x');
    auto refill = [this, socket, remaining] {
        // Reports still arrive for the last chunks after the count reaches zero; there is nothing
        // left to do for them.
        if (*remaining == 0) return;
        while (*remaining > 0 && unsent(socket) < kStreamBacklog) {
            const qint64 size = std::min(kStreamChunk, *remaining);
            socket->write(chunk.constData(), size);
            *remaining -= size;
            bytesStreamed_ += size;
        }
        if (*remaining == 0) socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, this, refill);
    // The backlog includes encrypted bytes, so their departure has to trigger a refill as well.
    if (auto* secure = qobject_cast<QSslSocket*>(socket))
        connect(secure, &QSslSocket::encryptedBytesWritten, this, refill);
    refill();
}

// Calls `done` repeatedly, about every 2 ms, so it must bear being asked again. The last call
// decides the result: a condition met just as the limit passes still counts as true.
bool pumpEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(std::chrono::milliseconds(2));
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

}  // namespace pn::testing
