// The synchronous request helper against the loopback server: every way a
// request can end maps to one explicit outcome (data, error, redirect,
// time-out) over HTTP and HTTPS; certificates are verified whatever the
// request asked; one helper sends one request; and it works on a worker
// thread that has no event loop of its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>

#include "PultaroApp/services/hotspots/nimbus/KVSyncRequestDelegate.h"
#include "support/LoopbackHttpServer.h"
#include "support/ThrowAwayCertificates.h"

namespace {

using pn::testing::HttpReply;
using pn::testing::LoopbackHttpServer;
using pn::testing::Route;
using Kind = KVSyncRequestDelegate::Outcome::Kind;
using namespace std::chrono_literals;

constexpr qint64 kBound = KVSyncRequestDelegate::kDefaultMaxBodyBytes;

QNetworkRequest trusting(const QUrl& url) {
    QNetworkRequest request(url);
    request.setSslConfiguration(pn::testing::sslConfigurationTrustingLoopback());
    return request;
}

class SyncRequestDelegate : public testing::Test {
  protected:
    SyncRequestDelegate() {
        static int argc = 1;
        static char name[] = "hotspots";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            application_ = std::make_unique<QCoreApplication>(argc, argv);
        server_ = std::make_unique<LoopbackHttpServer>();
        network_ = std::make_unique<QNetworkAccessManager>();
        // The loopback server's plain port stands for the gateway's pages.
        pn::net::setLoopbackHttpAllowed(true);
    }
    ~SyncRequestDelegate() override { pn::net::setLoopbackHttpAllowed(false); }

    QUrl address(bool secure, const QString& path) const {
        return secure ? server_->httpsUrl(path) : server_->url(path);
    }

    KVSyncRequestDelegate::Outcome send(const QNetworkRequest& request, const QByteArray& method = "GET",
                                        const QByteArray& body = {}) {
        KVSyncRequestDelegate helper(*network_);
        return helper.sendSynchronousRequest(request, method, body);
    }

    std::unique_ptr<QCoreApplication> application_;
    std::unique_ptr<LoopbackHttpServer> server_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

TEST_F(SyncRequestDelegate, EachEndingOfARequestIsItsOwnOutcome) {
    server_->route("GET", "/page", Route::text(200, "00"));
    server_->route("GET", "/error", Route::reply(HttpReply::text(500, "<html>down</html>", "text/html")));
    server_->route("GET", "/moved", Route::redirect("/register/welcome.html"));
    server_->route("GET", "/garbage", Route::garbage());
    server_->route("GET", "/cut", Route::closeMidBody(HttpReply::text(200, QByteArray(8000, 'c'))));
    server_->route("GET", "/cut-error", Route::closeMidBody(HttpReply::text(500, QByteArray(8000, 'e'))));
    server_->route("GET", "/cut-missing", Route::closeMidBody(HttpReply::text(404, QByteArray(8000, 'm'))));
    server_->route("GET", "/bound", Route::hugeBody(kBound));
    server_->route("GET", "/over", Route::hugeBody(kBound + 1, /*declareLength=*/false));
    server_->route("GET", "/huge", Route::hugeBody(100LL * 1024 * 1024));
    const struct {
        const char* path;
        Kind kind;
        int status;
        qint64 bytes;
        QByteArray data;
    } cases[] = {
        {"/page", Kind::Data, 200, 2, "00"},
        // The status is not judged: an error page is the answer.
        {"/error", Kind::Data, 500, 17, "<html>down</html>"},
        {"/missing", Kind::Data, 404, -1, {}},
        // The redirect comes with its own body, where a gateway may put its block.
        {"/moved", Kind::Redirect, 302, -1, {}},
        {"/garbage", Kind::Error, 0, 0, {}},
        {"/cut", Kind::Error, 200, 0, {}},
        // An error page cut off on the way is no more an answer than any other.
        {"/cut-error", Kind::Error, 500, 0, {}},
        {"/cut-missing", Kind::Error, 404, 0, {}},
        {"/bound", Kind::Data, 200, kBound, {}},
        {"/over", Kind::Error, 200, 0, {}},
        {"/huge", Kind::Error, 200, 0, {}},
    };
    for (const bool secure : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(secure ? "https " : "http ") + c.path);
            const auto outcome = send(trusting(address(secure, QString::fromLatin1(c.path))));
            EXPECT_EQ(outcome.kind, c.kind) << outcome.error.toStdString();
            if (c.kind != Kind::Error) {
                EXPECT_EQ(outcome.status, c.status);
            }
            EXPECT_EQ(outcome.error.isEmpty(), c.kind != Kind::Error);
            if (c.bytes >= 0) {
                EXPECT_EQ(outcome.data.size(), c.bytes);
            }
            if (!c.data.isEmpty()) {
                EXPECT_EQ(outcome.data, c.data);
            }
            EXPECT_EQ(outcome.redirect.isEmpty(), c.kind != Kind::Redirect);
        }
    }
    // The 100 MB answers were given up near the bound, not read to the end.
    EXPECT_LT(server_->bytesStreamed(), 24 * 1024 * 1024);
    // The redirect is reported with its target resolved, and not followed.
    const auto redirected = send(trusting(server_->httpsUrl(QStringLiteral("/moved"))));
    EXPECT_EQ(redirected.redirect, server_->httpsUrl(QStringLiteral("/register/welcome.html")));
    EXPECT_EQ(server_->requestCount("/register/welcome.html"), 0);
}

TEST_F(SyncRequestDelegate, TheHelperKeepsTheRedirectAndTheErrorForItsCaller) {
    server_->route("POST", "/register.php", Route::redirect("https://portal.example/welcome?user=1"));
    KVSyncRequestDelegate redirected(*network_);
    redirected.sendSynchronousRequest(trusting(server_->url(QStringLiteral("/register.php"))), "POST", "imsi=1");
    EXPECT_EQ(redirected.redirectRequest(), QUrl(QStringLiteral("https://portal.example/welcome?user=1")));
    EXPECT_TRUE(redirected.connectionError().isEmpty());

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    KVSyncRequestDelegate refused(*network_);
    const auto outcome =
        refused.sendSynchronousRequest(trusting(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port))));
    EXPECT_EQ(outcome.kind, Kind::Error);
    EXPECT_EQ(refused.connectionError(), outcome.error);
    EXPECT_FALSE(refused.connectionError().isEmpty());
    EXPECT_TRUE(refused.redirectRequest().isEmpty());
}

// One manager serves the login's requests one after another: a gateway that
// broke off must not fail the next request unsent. Whether the kept
// connection is reused before it is seen closed is a race, so the pair runs
// a number of rounds.
TEST_F(SyncRequestDelegate, ABrokenExchangeDoesNotSpoilTheNextOne) {
    server_->route("GET", "/garbage", Route::garbage());
    server_->route("GET", "/cut", Route::closeMidBody(HttpReply::text(200, QByteArray(8000, 'c'))));
    server_->route("GET", "/page", Route::text(200, "00"));
    for (const bool secure : {false, true}) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(std::string(secure ? "https" : "http") + " round " + std::to_string(round));
            EXPECT_EQ(send(trusting(address(secure, QStringLiteral("/garbage")))).kind, Kind::Error);
            EXPECT_EQ(send(trusting(address(secure, QStringLiteral("/cut")))).kind, Kind::Error);
            const auto next = send(trusting(address(secure, QStringLiteral("/page"))));
            ASSERT_EQ(next.kind, Kind::Data) << next.error.toStdString();
            EXPECT_EQ(next.data, "00");
        }
    }
}

TEST_F(SyncRequestDelegate, APostArrivesWithItsHeadersAndBody) {
    server_->route("POST", "/register.php", Route::text(200, "00"));
    QNetworkRequest request = trusting(server_->httpsUrl(QStringLiteral("/register.php")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("User-Agent", "Kyra-CM-Phase2");
    EXPECT_EQ(send(request, "POST", "mac=001122AABBCC&imsi=214011234567890&hi=abc").data, "00");
    ASSERT_EQ(server_->requests().size(), 1u);
    const auto& received = server_->requests().front();
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.body, "mac=001122AABBCC&imsi=214011234567890&hi=abc");
    EXPECT_EQ(received.header("User-Agent"), "Kyra-CM-Phase2");
}

TEST_F(SyncRequestDelegate, CertificatesAreVerifiedWhateverTheRequestAsked) {
    server_->route("GET", "/page", Route::text(200, "secret"));
    QNetworkRequest lax(server_->httpsUrl(QStringLiteral("/page")));
    QSslConfiguration unverified = QSslConfiguration::defaultConfiguration();
    unverified.setPeerVerifyMode(QSslSocket::VerifyNone);
    lax.setSslConfiguration(unverified);
    const auto other = pn::testing::issueFromLoopbackAuthority({QStringLiteral("gateway.example")});
    const struct {
        const char* name;
        QNetworkRequest request;
        bool otherHost;
        Kind kind;
    } cases[] = {
        {"authority trusted", trusting(server_->httpsUrl(QStringLiteral("/page"))), false, Kind::Data},
        {"authority unknown", QNetworkRequest(server_->httpsUrl(QStringLiteral("/page"))), false, Kind::Error},
        {"verification turned off", lax, false, Kind::Error},
        {"another host's certificate", trusting(server_->httpsUrl(QStringLiteral("/page"))), true, Kind::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherHost) server_->setServerCertificate(other.certificate, other.key);
        // A fresh manager: a kept connection would carry the last case's trust.
        network_ = std::make_unique<QNetworkAccessManager>();
        const auto outcome = send(c.request);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.data, c.kind == Kind::Data ? QByteArray("secret") : QByteArray());
    }
}

TEST_F(SyncRequestDelegate, AServerSlowerThanTheCapIsATimeOutNotAnEmptyAnswer) {
    server_->route("GET", "/slow", Route::held(HttpReply::text(200, "too late")));
    // Long enough for the request to reach the server on a loaded machine.
    KVSyncRequestDelegate helper(*network_, 1s);
    const auto outcome = helper.sendSynchronousRequest(trusting(server_->url(QStringLiteral("/slow"))));
    EXPECT_EQ(outcome.kind, Kind::TimedOut);
    EXPECT_TRUE(outcome.data.isEmpty());
    EXPECT_TRUE(helper.connectionError().isEmpty());
    EXPECT_TRUE(helper.redirectRequest().isEmpty());
    // The request did reach the server, which simply had not answered yet.
    EXPECT_EQ(server_->heldCount(), 1);
    server_->releaseHeld();
}

// Plain http reaches only the landing page, which is plain by nature.
TEST_F(SyncRequestDelegate, PlainHttpToAnyHostOnlyWhenAllowed) {
    pn::net::setLoopbackHttpAllowed(false);
    server_->route("GET", "/", Route::text(200, "landing"));
    for (const bool allowed : {false, true}) {
        KVSyncRequestDelegate helper(*network_);
        helper.setPlainHttpAllowed(allowed);
        const auto outcome = helper.sendSynchronousRequest(trusting(server_->url(QStringLiteral("/"))));
        EXPECT_EQ(outcome.isData(), allowed) << allowed;
    }
    EXPECT_EQ(server_->requestCount("/"), 1);
}

// A gateway may put its block in the redirect's own body.
TEST_F(SyncRequestDelegate, ARedirectKeepsItsBody) {
    pn::testing::HttpReply moved = pn::testing::HttpReply::html("<WISPAccessGatewayParam/>");
    moved.status = 302;
    moved.headers.emplaceBack("Location", "/portal");
    server_->route("GET", "/", Route::reply(moved));
    const auto outcome = send(trusting(server_->url(QStringLiteral("/"))));
    EXPECT_EQ(outcome.kind, Kind::Redirect);
    EXPECT_EQ(outcome.data, "<WISPAccessGatewayParam/>");
    EXPECT_EQ(server_->requestCount("/portal"), 0);
}

TEST_F(SyncRequestDelegate, ASecondCallAnswersAtOnceWithoutSending) {
    server_->route("GET", "/page", Route::text(200, "00"));
    KVSyncRequestDelegate helper(*network_);
    EXPECT_EQ(helper.sendSynchronousRequest(trusting(server_->url(QStringLiteral("/page")))).kind, Kind::Data);
    const auto second = helper.sendSynchronousRequest(trusting(server_->url(QStringLiteral("/page"))));
    EXPECT_EQ(second.kind, Kind::Error);
    EXPECT_TRUE(second.data.isEmpty());
    EXPECT_EQ(server_->requestCount("/page"), 1);
}

// The Wi-Fi device's worker is a plain thread: the helper brings its own
// loop there, while this (main) thread only serves.
TEST_F(SyncRequestDelegate, RunsOnAWorkerThreadWithoutAnEventLoop) {
    server_->route("POST", "/register.php", Route::text(200, "00"));
    const QUrl url = server_->httpsUrl(QStringLiteral("/register.php"));
    std::atomic<bool> done{false};
    KVSyncRequestDelegate::Outcome onWorker;
    KVSyncRequestDelegate::Outcome withForeignManager;
    bool ranElsewhere = false;
    std::thread worker([&] {
        ranElsewhere = QThread::currentThread() != QCoreApplication::instance()->thread();
        {
            QNetworkAccessManager workerNetwork;
            KVSyncRequestDelegate helper(workerNetwork);
            onWorker = helper.sendSynchronousRequest(trusting(url), "POST", "imsi=1");
        }
        // A manager of another thread cannot serve here: refused unsent.
        KVSyncRequestDelegate foreign(*network_);
        withForeignManager = foreign.sendSynchronousRequest(trusting(url), "POST", "imsi=2");
        done = true;
    });
    const bool finished = pn::testing::pumpEventsUntil([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(ranElsewhere);
    EXPECT_EQ(onWorker.kind, Kind::Data);
    EXPECT_EQ(onWorker.data, "00");
    EXPECT_EQ(withForeignManager.kind, Kind::Error);
    EXPECT_EQ(server_->requestCount("/register.php"), 1);
}

}  // namespace
