// The loopback web server that network clients' suites rely on, seen from a
// real client (QNetworkAccessManager): each behaviour of a route reaches the
// client as it should over both ports, requests are recorded whole, and the
// HTTPS port verifies only with the throw-away authority trusted.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

#include "support/LoopbackFetch.h"
#include "support/LoopbackHttpServer.h"
#include "support/ThrowAwayCertificates.h"

namespace {

using pn::testing::Fetched;
using pn::testing::HttpReply;
using pn::testing::LoopbackHttpServer;
using pn::testing::pumpEventsUntil;
using pn::testing::RecordedRequest;
using pn::testing::Route;

// Each test gets its own server and network manager, since googletest builds a new fixture object
// per test, so routes and recorded requests do not carry over from one test to the next.
class LoopbackHttpServerTest : public testing::Test {
  protected:
    LoopbackHttpServerTest() {
        // QCoreApplication keeps a reference to argc and the argv pointer for as long as it lives,
        // so these are static rather than locals of the constructor.
        static int argc = 1;
        static char name[] = "support";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object per process. When one already exists, application_
        // stays null and the existing object serves the test.
        if (QCoreApplication::instance() == nullptr)
            application_ = std::make_unique<QCoreApplication>(argc, argv);
        // The server and the manager come after the application because their sockets work through
        // its event dispatcher.
        server_ = std::make_unique<LoopbackHttpServer>();
        network_ = std::make_unique<QNetworkAccessManager>();
    }

    // Lets a test run the same path against either port: the flag picks the HTTPS or the plain
    // address of the one server.
    QUrl address(bool secure, const QString& pathAndQuery) const {
        return secure ? server_->httpsUrl(pathAndQuery) : server_->url(pathAndQuery);
    }

    static QNetworkRequest request(const QUrl& url, bool trustLoopback = true) {
        return pn::testing::loopbackRequest(url, trustLoopback);
    }
    QNetworkReply* start(const QNetworkRequest& request) { return pn::testing::startRequest(*network_, request); }
    static Fetched collect(QNetworkReply* reply) { return pn::testing::collectReply(reply); }
    Fetched fetch(const QNetworkRequest& request, const QByteArray& method = "GET", const QByteArray& body = {}) {
        return pn::testing::fetch(*network_, request, method, body);
    }

    // Members are destroyed in reverse order: the manager goes first, then the server, and the
    // application last, so no socket outlives the application object.
    std::unique_ptr<QCoreApplication> application_;
    std::unique_ptr<LoopbackHttpServer> server_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

// Sets up one route per behaviour, then runs one table of expected results over both ports.
TEST_F(LoopbackHttpServerTest, EachRouteReachesTheClientOverBothPorts) {
    HttpReply teapot = HttpReply::text(500, "<b>broken</b>", "text/html");
    teapot.headers.emplaceBack("X-Gateway", "loopback");
    server_->route("GET", "/page", Route::text(200, "hello"));
    server_->route("GET", "/error", Route::reply(teapot));
    // The client must report this redirect rather than follow it: the table expects status 302
    // with no error and the target address verbatim, so nothing has to listen there.
    server_->route("GET", "/moved", Route::redirect("http://127.0.0.1:1/elsewhere"));
    server_->route("GET", "/garbage", Route::garbage());
    server_->route("GET", "/cut", Route::closeMidBody(HttpReply::text(200, QByteArray(4000, 'c'))));
    // The "*" stands for whatever method is asked; the DELETE case below relies on it, whereas
    // POST on /page gets a 404 because that route names GET.
    server_->route("*", "/any", Route::text(200, "any method"));
    using E = QNetworkReply::NetworkError;
    const struct {
        QByteArray method;
        QString path;
        E error;
        int status;  // 0: no reply came
        QByteArray body;
        // Stays empty for replies that are not redirects, which also checks that they carry no
        // Location.
        QByteArray location;
    } cases[] = {
        {"GET", "/page", E::NoError, 200, "hello", {}},
        {"GET", "/error", E::InternalServerError, 500, "<b>broken</b>", {}},
        {"GET", "/moved", E::NoError, 302, "moved to http://127.0.0.1:1/elsewhere", "http://127.0.0.1:1/elsewhere"},
        {"GET", "/missing", E::ContentNotFoundError, 404, "no route for GET /missing", {}},
        {"POST", "/page", E::ContentNotFoundError, 404, "no route for POST /page", {}},
        {"DELETE", "/any", E::NoError, 200, "any method", {}},
        {"GET", "/garbage", E::RemoteHostClosedError, 0, {}, {}},
        {"GET", "/cut", E::RemoteHostClosedError, 200, {}, {}},
    };
    // The routes are set once and shared by both passes, so a case that passes on one port and
    // fails on the other points at the transport.
    for (const bool secure : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE((secure ? "https " : "http ") + c.method.toStdString() + ' ' + c.path.toStdString());
            // GET goes out without a body and the other methods with a single byte.
            const Fetched fetched = fetch(request(address(secure, c.path)), c.method, c.method == "GET" ? "" : "x");
            // Ends the test at once, as error, status and body mean nothing for a reply that never
            // finished.
            ASSERT_TRUE(fetched.finished);
            EXPECT_EQ(fetched.error, c.error);
            EXPECT_EQ(fetched.status, c.status);
            // Status is still compared before this point: 0 for garbage, where no valid header
            // came, and 200 for the cut body, whose header arrived before the connection closed.
            if (c.error == E::RemoteHostClosedError) continue;  // what arrived of a cut body is not a contract
            EXPECT_EQ(fetched.body, c.body);
            EXPECT_EQ(fetched.location, c.location);
        }
    }
}

TEST_F(LoopbackHttpServerTest, RecordsWhatEachRequestCarried) {
    server_->route("POST", "/form", Route::text(200, "ok"));
    // The query belongs to the address but not to the route: "/form?a=1&b=two" must still match
    // the route "/form", and is recorded split into path and query.
    QNetworkRequest post = request(address(true, "/form?a=1&b=two"));
    post.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    post.setRawHeader("User-Agent", "Tester/1");
    ASSERT_EQ(fetch(post, "POST", "imsi=214011234567890&mac=001122AABBCC").status, 200);
    // No route exists for this path, yet the request must be recorded like an answered one.
    fetch(request(address(false, "/other")));

    // Must stop the test on a mismatch, because the lines below index the first two entries.
    ASSERT_EQ(server_->requests().size(), 2u);
    const RecordedRequest& form = server_->requests()[0];
    EXPECT_EQ(form.method, "POST");
    EXPECT_EQ(form.path, "/form");
    EXPECT_EQ(form.query, "a=1&b=two");
    // Asked for in lower case although it was sent as "User-Agent": header lookup must ignore
    // case.
    EXPECT_EQ(form.header("user-agent"), "Tester/1");
    EXPECT_EQ(form.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(form.body, "imsi=214011234567890&mac=001122AABBCC");
    EXPECT_TRUE(form.secure);
    EXPECT_FALSE(form.hasHeader("X-Missing"));
    EXPECT_FALSE(server_->requests()[1].secure);
    EXPECT_EQ(server_->requests()[1].query, "");
    // Counts by path alone, so the request sent with a query is found without it.
    EXPECT_EQ(server_->requestCount("/form"), 1);
}

TEST_F(LoopbackHttpServerTest, TheSecurePortVerifiesOnlyWithTheThrowAwayAuthorityTrusted) {
    server_->route("GET", "/page", Route::text(200, "secret"));
    // Shows that the route and the handshake work with the authority trusted, so the failures
    // below can only come from what is changed after it.
    EXPECT_EQ(fetch(request(address(true, "/page"))).body, "secret");

    // The manager keeps a host's connection settings, the trusted authority
    // among them: only a fresh one shows what an untrusting client sees.
    network_->clearConnectionCache();
    const Fetched untrusted = fetch(request(address(true, "/page"), /*trustLoopback=*/false));
    EXPECT_EQ(untrusted.error, QNetworkReply::SslHandshakeFailedError);
    EXPECT_TRUE(untrusted.body.isEmpty());

    // Trusted authority, but a certificate for another host.
    const auto other = pn::testing::issueFromLoopbackAuthority({QStringLiteral("gateway.example")});
    // Replaces the certificate on the running server; the cache is then cleared again so that the
    // next request has to make a new handshake and meets it.
    server_->setServerCertificate(other.certificate, other.key);
    network_->clearConnectionCache();
    // The authority is trusted again here, so the handshake fails because the certificate names
    // gateway.example and not the address being asked.
    EXPECT_EQ(fetch(request(address(true, "/page"))).error, QNetworkReply::SslHandshakeFailedError);
}

TEST_F(LoopbackHttpServerTest, AHeldReplyWaitsForTheTest) {
    server_->route("GET", "/slow", Route::held(HttpReply::text(200, "at last")));
    // Started without waiting: a plain fetch would wait for an answer that cannot come before
    // releaseHeld below.
    QNetworkReply* reply = start(request(address(false, "/slow")));
    // The request must have reached the server before the release, or there would be no held reply
    // to let go.
    ASSERT_TRUE(pumpEventsUntil([this] { return server_->heldCount() == 1; }));
    EXPECT_FALSE(reply->isFinished());
    server_->releaseHeld();
    EXPECT_EQ(collect(reply).body, "at last");
    EXPECT_EQ(server_->heldCount(), 0);
}

TEST_F(LoopbackHttpServerTest, AHandlerDecidesPerRequest) {
    // The handler returns a Route for each request it sees, so one path can give a text or a
    // redirect depending on the body.
    server_->route("POST", "/check", Route::handler([](const RecordedRequest& r) {
                       return r.body == "right" ? Route::text(200, "00") : Route::redirect("/register");
                   }));
    EXPECT_EQ(fetch(request(address(false, "/check")), "POST", "right").body, "00");
    EXPECT_EQ(fetch(request(address(false, "/check")), "POST", "wrong").status, 302);
}

TEST_F(LoopbackHttpServerTest, AHugeBodyIsStreamedWholeAndStopsWhenTheClientGivesUp) {
    // 3145745 bytes: large enough to need many writes, and the extra 17 keep the body from ending
    // on a round block size.
    constexpr qint64 whole = 3 * 1024 * 1024 + 17;
    // Without a declared length the client cannot count bytes to find the end, so the NoError
    // below shows that the end of the body is still recognised as a regular one.
    server_->route("GET", "/whole", Route::hugeBody(whole, /*declareLength=*/false));
    const Fetched fetched = fetch(request(address(true, "/whole")));
    EXPECT_EQ(fetched.error, QNetworkReply::NoError);
    EXPECT_EQ(fetched.body.size(), whole);
    // Comparing the count of 'x' with the full size shows that no other byte slipped in.
    EXPECT_EQ(fetched.body.count('x'), whole);

    constexpr qint64 hundredMegabytes = 100LL * 1024 * 1024;
    server_->route("GET", "/huge", Route::hugeBody(hundredMegabytes));
    // The counter already includes the body streamed above, so the check at the end works on the
    // difference.
    const qint64 before = server_->bytesStreamed();
    QNetworkReply* reply = start(request(address(false, "/huge")));
    // Without a limit the client would buffer whatever arrives, and the server would never be
    // slowed down by a slow reader.
    reply->setReadBufferSize(64 * 1024);
    qint64 received = 0;
    // Reading empties the limited buffer so that more can arrive; once more than 1 MiB has come
    // in, the client gives up.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        received += reply->readAll().size();
        if (received > 1024 * 1024) reply->abort();
    });
    ASSERT_TRUE(pumpEventsUntil([reply] { return reply->isFinished(); }));
    EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
    // The header came before the abort and declares the full 104857600 bytes, though just a small
    // part was read.
    EXPECT_EQ(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), hundredMegabytes);
    reply->deleteLater();
    // Written as the client read: the whole body was never in flight.
    EXPECT_LT(server_->bytesStreamed() - before, 16 * 1024 * 1024);
}

}  // namespace
