#pragma once
// A small web server on 127.0.0.1 for tests of network clients: plain HTTP and
// HTTPS (with the throw-away authority's certificate) on two ports of their
// own, answering routes (method + path) with a reply or a misbehaviour, and
// recording every request it got.
//
// It lives on the thread that made it and serves while that thread runs its
// event loop (a client's local loop on the same thread does; a client on
// another thread needs this thread pumping, see pumpEventsUntil). Every
// answer closes its connection. Requests are bounded (64 KiB of head, 16 MiB
// of body); a request without a route gets 404.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QTcpSocket;

namespace pn::testing {

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// One request as it reached the server.
struct RecordedRequest {
    QByteArray method;
    QByteArray path;   // without the query
    QByteArray query;  // after "?", without it; empty when none
    HttpHeaders headers;
    QByteArray body;
    bool secure = false;  // came in on the HTTPS port

    // The first header of that name (case ignored); empty when none.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

struct HttpReply {
    int status = 200;
    HttpHeaders headers;  // Content-Length and Connection are added
    QByteArray body;

    static HttpReply text(int status, const QByteArray& body, const QByteArray& contentType = "text/plain");
    static HttpReply html(const QByteArray& body) { return text(200, body, "text/html; charset=utf-8"); }
};

// What a route does with a request.
class Route {
  public:
    using Handler = std::function<Route(const RecordedRequest&)>;

    static Route reply(HttpReply reply);
    static Route text(int status, const QByteArray& body) { return reply(HttpReply::text(status, body)); }
    // 302 (or `status`) with a Location header and a short body.
    static Route redirect(const QByteArray& location, int status = 302);
    // Answers only when the test calls releaseHeld(): a server slower than
    // any time-out, without a test that waits.
    static Route held(HttpReply reply);
    // Answers after a real delay; prefer held() where a test can release.
    static Route delayed(HttpReply reply, std::chrono::milliseconds delay);
    // Sends the head (the whole body's length declared) and half the body,
    // then drops the connection.
    static Route closeMidBody(HttpReply reply);
    // Sends the head and half the body, then the rest when the test calls
    // releaseHeld(): a slow transfer that is not silent.
    static Route pausedMidBody(HttpReply reply);
    // `bytes` of body, all 'x', streamed in chunks as the client reads them
    // (never held in memory); with `declareLength` false the end is the
    // closed connection.
    static Route hugeBody(qint64 bytes, bool declareLength = true);
    // Bytes that are not HTTP, then the connection closes.
    static Route garbage(const QByteArray& bytes = "\x01\x02 not http at all \xff\xfe\r\n\r\n");
    // Decides per request (the returned route must not be another handler).
    static Route handler(Handler handler);

  private:
    friend class LoopbackHttpServer;
    enum class Kind { Reply, Held, Delayed, CloseMidBody, PausedMidBody, Huge, Garbage, Handler };
    Kind kind_ = Kind::Reply;
    HttpReply reply_;
    std::chrono::milliseconds delay_{0};
    qint64 hugeBytes_ = 0;
    bool declareLength_ = true;
    Handler handler_;
};

class LoopbackHttpServer final : public QObject {
  public:
    LoopbackHttpServer();
    ~LoopbackHttpServer() override;
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // `pathAndQuery` starts with "/".
    QUrl url(const QString& pathAndQuery) const;
    QUrl httpsUrl(const QString& pathAndQuery) const;
    quint16 httpPort() const;
    quint16 httpsPort() const;

    // A method of "*" matches any method; a later route for the same method
    // and path replaces the earlier one.
    void route(const QByteArray& method, const QByteArray& path, Route route);
    // The HTTPS port's certificate from now on (default: the throw-away one
    // for 127.0.0.1 and localhost).
    void setServerCertificate(const QSslCertificate& certificate, const QSslKey& key);

    const std::vector<RecordedRequest>& requests() const { return requests_; }
    // Requests to that path (any method, either port).
    int requestCount(const QByteArray& path) const;
    void clearRequests() { requests_.clear(); }

    // Held requests not answered yet; releaseHeld() answers them all (a
    // client that gave up meanwhile is skipped).
    int heldCount() const;
    void releaseHeld();

    // Body bytes written by hugeBody routes so far: shows a client gave up early.
    qint64 bytesStreamed() const { return bytesStreamed_; }

  private:
    class Listener;
    struct Connection;
    struct Held {
        QPointer<QTcpSocket> socket;
        HttpReply reply;
        qsizetype bodySent = -1;  // the head and that much of the body went out
    };

    void accept(QTcpSocket* socket, bool secure);
    void readFrom(Connection& connection);
    void answer(QTcpSocket* socket, const Route& route, const RecordedRequest& request);
    void stream(QTcpSocket* socket, std::shared_ptr<qint64> remaining);
    const Route* find(const QByteArray& method, const QByteArray& path) const;

    std::unique_ptr<Listener> http_;
    std::unique_ptr<Listener> https_;
    std::map<std::pair<QByteArray, QByteArray>, Route> routes_;
    std::vector<RecordedRequest> requests_;
    std::vector<Held> held_;
    qint64 bytesStreamed_ = 0;
};

// Runs this thread's events until `done` answers true or `limit` passes (real
// time, a bound for I/O that never comes, not a wait that tests rely on).
bool pumpEventsUntil(const std::function<bool()>& done,
                     std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

}  // namespace pn::testing
