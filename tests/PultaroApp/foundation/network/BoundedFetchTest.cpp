// The bounded fetch against the loopback web server. Every way an exchange
// can end maps to one outcome over http and https; addresses the rules
// refuse are never sent; certificates are verified whatever the request
// asked; redirects are checked hop by hop; silence and the whole exchange
// have their own time-outs (virtual time); the blocking form works on a
// worker without an event loop and stops on its flag.
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "PultaroApp/foundation/network/BoundedFetch.h"
#include "platform/scheduler/FakeScheduler.h"
#include "support/LoopbackHttpServer.h"
#include "support/ThrowAwayCertificates.h"

namespace {

using pn::net::BoundedFetch;
using pn::net::FetchRequest;
using pn::net::FetchResult;
using pn::net::FetchRules;
using pn::net::RedirectRule;
using pn::testing::HttpReply;
using pn::testing::LoopbackHttpServer;
using pn::testing::pumpEventsUntil;
using pn::testing::Route;
using Kind = FetchResult::Kind;

constexpr qint64 kBound = 64 * 1024;

// Why nothing reaches the loopback server's port; empty when it can be reached.
QString loopbackProblem(quint16 port) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    if (probe.waitForConnected(5000)) return {};
    return probe.errorString();
}

class BoundedFetchTest : public testing::Test {
  protected:
    BoundedFetchTest() {
        static int argc = 1;
        static char name[] = "fetch";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            application_ = std::make_unique<QCoreApplication>(argc, argv);
        server_ = std::make_unique<LoopbackHttpServer>();
        network_ = std::make_unique<QNetworkAccessManager>();
        pn::net::setLoopbackHttpAllowed(true);
    }
    ~BoundedFetchTest() override { pn::net::setLoopbackHttpAllowed(false); }

    // Every case talks to the server on 127.0.0.1: without it none can say anything.
    void SetUp() override {
        if (const QString problem = loopbackProblem(server_->httpPort()); !problem.isEmpty())
            FAIL() << "the loopback server on 127.0.0.1 cannot be reached (" << problem.toStdString()
                   << "): these cases need the loopback interface up";
    }

    static FetchRequest trusting(const QUrl& url) {
        FetchRequest request;
        request.url = url;
        request.ssl = pn::testing::sslConfigurationTrustingLoopback();
        return request;
    }
    QUrl address(bool secure, const QString& path) const {
        return secure ? server_->httpsUrl(path) : server_->url(path);
    }
    // Runs one exchange to its end on this thread's loop.
    FetchResult run(const FetchRequest& request, const FetchRules& rules) {
        BoundedFetch fetch(*network_, scheduler_);
        std::optional<FetchResult> ended;
        fetch.start(request, rules, nullptr, [&](const FetchResult& r) { ended = r; });
        EXPECT_TRUE(pumpEventsUntil([&] { return ended.has_value(); }));
        return ended.value_or(FetchResult{});
    }

    std::unique_ptr<QCoreApplication> application_;
    std::unique_ptr<LoopbackHttpServer> server_;
    std::unique_ptr<QNetworkAccessManager> network_;
    platform::FakeScheduler scheduler_;
};

TEST_F(BoundedFetchTest, EachEndingOfAnExchangeIsItsOwnOutcome) {
    // Each case on a server of its own, on ports of its own: a connection the
    // case before cut off may still be closing in the manager when the next
    // request goes out, and one to the same port could be sent on it and fail
    // unsent ("Connection closed") on a slow machine.
    const auto serve = [] {
        auto server = std::make_unique<LoopbackHttpServer>();
        server->route("GET", "/page", Route::text(200, "00"));
        server->route("GET", "/error", Route::reply(HttpReply::text(500, "<html>down</html>", "text/html")));
        server->route("GET", "/moved", Route::redirect("/register/welcome.html"));
        server->route("GET", "/garbage", Route::garbage());
        server->route("GET", "/cut", Route::closeMidBody(HttpReply::text(200, QByteArray(8000, 'c'))));
        server->route("GET", "/cut-error", Route::closeMidBody(HttpReply::text(500, QByteArray(8000, 'e'))));
        server->route("GET", "/bound", Route::hugeBody(kBound));
        server->route("GET", "/over", Route::hugeBody(kBound + 1, /*declareLength=*/false));
        server->route("GET", "/huge", Route::hugeBody(100LL * 1024 * 1024));
        return server;
    };
    const struct {
        const char* path;
        bool errorStatusIsAnswer;
        Kind kind;
        int status;       // 0: not compared
        QByteArray body;  // "*": not compared
        QString error = {};  // what a failure's reason says, when it matters
    } cases[] = {
        {"/page", false, Kind::Data, 200, "00"},
        {"/error", false, Kind::Failed, 500, {}},
        // A client that reads error pages gets the page.
        {"/error", true, Kind::Data, 500, "<html>down</html>"},
        {"/missing", true, Kind::Data, 404, "*"},
        {"/moved", false, Kind::Redirect, 302, "*"},
        {"/garbage", false, Kind::Failed, 0, {}},
        // A connection cut mid-body may end before or after its status line
        // is read (over TLS, under load): the status is not compared.
        {"/cut", false, Kind::Failed, 0, {}},
        // An error page cut off on the way is no more an answer than any other.
        {"/cut-error", true, Kind::Failed, 0, {}},
        // An answer exactly at the bound is whole; one byte more is given up.
        {"/bound", false, Kind::Data, 200, QByteArray(kBound, 'x')},
        {"/over", false, Kind::Failed, 200, {}, QStringLiteral("larger than 65536 bytes")},
        {"/huge", false, Kind::Failed, 200, {}, QStringLiteral("larger than 65536 bytes")},
    };
    for (const bool secure : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(secure ? "https " : "http ") + c.path);
            server_ = serve();
            FetchRules rules;
            rules.maxBytes = kBound;
            rules.redirects = RedirectRule::Report;
            rules.errorStatusIsAnswer = c.errorStatusIsAnswer;
            const FetchResult result = run(trusting(address(secure, QString::fromLatin1(c.path))), rules);
            EXPECT_EQ(result.kind, c.kind) << result.error.toStdString();
            if (c.status != 0) {
                EXPECT_EQ(result.status, c.status);
            }
            EXPECT_EQ(result.error.isEmpty(), c.kind != Kind::Failed);
            if (c.body != "*") {
                EXPECT_EQ(result.body, c.body);
            }
            EXPECT_EQ(result.redirect.isEmpty(), c.kind != Kind::Redirect);
            EXPECT_TRUE(result.error.contains(c.error)) << result.error.toStdString();
            // Every ending is the server's doing: the request reached it.
            EXPECT_GE(server_->requestCount(c.path), 1);
            // The 100 MB answer was given up near the bound, not read to the end.
            EXPECT_LT(server_->bytesStreamed(), 12 * 1024 * 1024);
        }
    }
    server_ = serve();
    // A reported redirect names its target resolved, with the reply's body, and is not followed.
    FetchRules report;
    report.redirects = RedirectRule::Report;
    const FetchResult moved = run(trusting(server_->httpsUrl(QStringLiteral("/moved"))), report);
    EXPECT_EQ(moved.redirect, server_->httpsUrl(QStringLiteral("/register/welcome.html")));
    EXPECT_FALSE(moved.body.isEmpty());
    EXPECT_EQ(server_->requestCount("/register/welcome.html"), 0);
}

TEST_F(BoundedFetchTest, AddressesTheRulesRefuseAreNeverSent) {
    server_->route("*", "/page", Route::text(200, "00"));
    const QString port = QString::number(server_->httpPort());
    const struct {
        const char* what;
        QString url;
        bool loopbackSetting;
        bool plainHttp;
        bool sent;
    } cases[] = {
        {"https", server_->httpsUrl(QStringLiteral("/page")).toString(), false, false, true},
        {"loopback http with the developer setting", server_->url(QStringLiteral("/page")).toString(), true, false,
         true},
        {"loopback http without it", server_->url(QStringLiteral("/page")).toString(), false, false, false},
        {"localhost http without it", QStringLiteral("http://localhost:%1/page").arg(port), false, false, false},
        {"a plain page by nature", server_->url(QStringLiteral("/page")).toString(), false, true, true},
        {"ftp", QStringLiteral("ftp://127.0.0.1:%1/page").arg(port), true, true, false},
        {"file", QStringLiteral("file:///etc/passwd"), true, true, false},
        {"no host", QStringLiteral("https:///page"), true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pn::net::setLoopbackHttpAllowed(c.loopbackSetting);
        server_->clearRequests();
        FetchRules rules;
        rules.plainHttp = c.plainHttp;
        FetchRequest request = trusting(QUrl(c.url));
        request.method = "POST";
        request.body = "UserName=1";
        const FetchResult result = run(request, rules);
        EXPECT_EQ(result.isData(), c.sent) << result.error.toStdString();
        EXPECT_EQ(server_->requests().size(), c.sent ? 1u : 0u);
    }
    // Non-loopback hosts never pass on the developer setting.
    pn::net::setLoopbackHttpAllowed(true);
    EXPECT_FALSE(pn::net::refusalOf(QUrl(QStringLiteral("http://updates.example/x.xml")), {}).isEmpty());
    EXPECT_FALSE(pn::net::refusalOf(QUrl(QStringLiteral("http://127.0.0.1.example/x.xml")), {}).isEmpty());
    EXPECT_TRUE(pn::net::refusalOf(QUrl(QStringLiteral("http://[::1]:8080/x.xml")), {}).isEmpty());
}

TEST_F(BoundedFetchTest, CertificatesAreVerifiedWhateverTheRequestAsked) {
    server_->route("GET", "/page", Route::text(200, "secret"));
    FetchRequest lax = trusting(server_->httpsUrl(QStringLiteral("/page")));
    lax.ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
    FetchRequest unknown = trusting(server_->httpsUrl(QStringLiteral("/page")));
    unknown.ssl = QSslConfiguration::defaultConfiguration();
    const auto other = pn::testing::issueFromLoopbackAuthority({QStringLiteral("gateway.example")});
    const struct {
        const char* name;
        FetchRequest request;
        bool otherHost;
        Kind kind;
    } cases[] = {
        {"authority trusted", trusting(server_->httpsUrl(QStringLiteral("/page"))), false, Kind::Data},
        {"authority unknown", unknown, false, Kind::Failed},
        {"verification turned off (still verified: trusted)", lax, false, Kind::Data},
        {"another host's certificate", trusting(server_->httpsUrl(QStringLiteral("/page"))), true, Kind::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherHost) server_->setServerCertificate(other.certificate, other.key);
        // A fresh manager: a kept connection would carry the last case's trust.
        network_ = std::make_unique<QNetworkAccessManager>();
        const FetchResult result = run(c.request, {});
        EXPECT_EQ(result.kind, c.kind) << result.error.toStdString();
        EXPECT_EQ(result.body, c.kind == Kind::Data ? QByteArray("secret") : QByteArray());
    }
    // Verification turned off with an unknown authority still fails.
    lax.ssl = QSslConfiguration::defaultConfiguration();
    lax.ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
    server_->setServerCertificate(pn::testing::throwAwayCertificates().server,
                                  pn::testing::throwAwayCertificates().serverKey);
    network_ = std::make_unique<QNetworkAccessManager>();
    EXPECT_EQ(run(lax, {}).kind, Kind::Failed);
}

TEST_F(BoundedFetchTest, EveryRedirectHopIsCheckedBeforeItIsTaken) {
    server_->route("GET", "/page", Route::text(200, "here"));
    const QByteArray https = server_->httpsUrl(QStringLiteral("/page")).toEncoded();
    const QByteArray http = server_->url(QStringLiteral("/page")).toEncoded();
    QUrl otherHost = server_->httpsUrl(QStringLiteral("/page"));
    otherHost.setHost(QStringLiteral("localhost"));
    server_->route("GET", "/to-https", Route::redirect(https));
    server_->route("GET", "/to-http", Route::redirect(http));
    server_->route("GET", "/to-other-host", Route::redirect(otherHost.toEncoded()));
    server_->route("GET", "/loop", Route::redirect("/loop"));
    const struct {
        const char* what;
        bool secure;
        const char* path;
        RedirectRule rule;
        bool reached;
    } cases[] = {
        {"https to https", true, "/to-https", RedirectRule::Follow, true},
        {"http to https", false, "/to-https", RedirectRule::Follow, true},
        {"https to plain http", true, "/to-http", RedirectRule::Follow, false},
        {"another host", true, "/to-other-host", RedirectRule::Follow, true},
        {"another host, same origin only", true, "/to-other-host", RedirectRule::FollowSameOrigin, false},
        {"the same origin", true, "/to-https", RedirectRule::FollowSameOrigin, true},
        {"a loop", true, "/loop", RedirectRule::Follow, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_->clearRequests();
        FetchRules rules;
        rules.redirects = c.rule;
        FetchRequest request = trusting(address(c.secure, QString::fromLatin1(c.path)));
        const FetchResult result = run(request, rules);
        EXPECT_EQ(result.isData(), c.reached) << result.error.toStdString();
        EXPECT_EQ(server_->requestCount("/page"), c.reached ? 1 : 0);
    }
    // 307 keeps the method and the form. On a server of its own: the loop
    // above may leave its last connection closing, which a request to the
    // same port could be sent on.
    server_ = std::make_unique<LoopbackHttpServer>();
    server_->route("POST", "/form", Route::text(200, "posted"));
    server_->route("POST", "/moved-form", Route::redirect("/form", 307));
    FetchRequest form = trusting(server_->httpsUrl(QStringLiteral("/moved-form")));
    form.method = "POST";
    form.body = "a=1";
    EXPECT_EQ(run(form, {}).body, "posted");
    ASSERT_FALSE(server_->requests().empty());
    EXPECT_EQ(server_->requests().back().body, "a=1");
}

TEST_F(BoundedFetchTest, SilenceAndTheWholeExchangeHaveTheirOwnTimeOuts) {
    const QByteArray body = QByteArray(4096, 'a') + QByteArray(4096, 'b');
    server_->route("GET", "/update.xml", Route::pausedMidBody(HttpReply::text(200, body)));
    FetchRules rules;
    rules.silence = std::chrono::seconds(60);
    rules.total = std::chrono::seconds(150);
    const auto almost = rules.silence - std::chrono::seconds(1);
    BoundedFetch fetch(*network_, scheduler_);
    std::optional<FetchResult> ended;
    const auto start = [&] {
        ended.reset();
        fetch.start(trusting(server_->httpsUrl(QStringLiteral("/update.xml"))), rules, nullptr,
                    [&](const FetchResult& r) { ended = r; });
    };
    const auto firstHalfIn = [&] { return pumpEventsUntil([&] { return server_->heldCount() == 1; }); };

    // A slow transfer that keeps sending ends whole.
    start();
    scheduler_.advance(almost);
    ASSERT_TRUE(firstHalfIn());
    pumpEventsUntil([] { return false; }, std::chrono::milliseconds(50));
    scheduler_.advance(almost);  // longer than the silence in all, but not silent
    EXPECT_TRUE(fetch.isRunning());
    server_->releaseHeld();
    ASSERT_TRUE(pumpEventsUntil([&] { return ended.has_value(); }));
    EXPECT_EQ(ended->kind, Kind::Data) << ended->error.toStdString();
    EXPECT_EQ(ended->body, body);

    // Part of the body, then nothing for the whole silence: given up.
    start();
    ASSERT_TRUE(firstHalfIn());
    pumpEventsUntil([] { return false; }, std::chrono::milliseconds(50));
    scheduler_.advance(rules.silence);
    ASSERT_TRUE(pumpEventsUntil([&] { return ended.has_value(); }));
    EXPECT_EQ(ended->kind, Kind::TimedOut);
    EXPECT_TRUE(ended->error.contains(QStringLiteral("60 s"))) << ended->error.toStdString();
    server_->releaseHeld();

    // The whole exchange has its own bound, shorter here than the silence.
    server_->route("GET", "/slow", Route::held(HttpReply::text(200, "late")));
    rules.total = std::chrono::seconds(30);
    ended.reset();
    fetch.start(trusting(server_->httpsUrl(QStringLiteral("/slow"))), rules, nullptr,
                [&](const FetchResult& r) { ended = r; });
    ASSERT_TRUE(pumpEventsUntil([&] { return server_->heldCount() == 1; }));
    scheduler_.advance(rules.total - std::chrono::seconds(1));
    EXPECT_FALSE(ended.has_value());
    scheduler_.advance(std::chrono::seconds(1));
    ASSERT_TRUE(pumpEventsUntil([&] { return ended.has_value(); }));
    EXPECT_EQ(ended->kind, Kind::TimedOut);
    EXPECT_TRUE(ended->error.contains(QStringLiteral("whole"))) << ended->error.toStdString();
    server_->releaseHeld();
}

TEST_F(BoundedFetchTest, AFailureNeverQuotesTheAddressQuery) {
    server_->route("GET", "/konto", Route::text(404, "no"));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const QUrl addresses[] = {
        QUrl(server_->httpsUrl(QStringLiteral("/konto?msisdn=491701234567"))),
        QUrl(QStringLiteral("http://127.0.0.1:%1/konto?msisdn=491701234567").arg(port)),
    };
    for (const QUrl& url : addresses) {
        const FetchResult result = run(trusting(url), {});
        EXPECT_EQ(result.kind, Kind::Failed);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_FALSE(result.error.contains(QStringLiteral("491701234567"))) << result.error.toStdString();
    }
    EXPECT_EQ(pn::net::loggableAddress(
                  QUrl(QStringLiteral("https://kunde:geheim@aufladen.example.de/konto?msisdn=491701234567#top"))),
              QStringLiteral("https://aufladen.example.de/konto"));
}

TEST_F(BoundedFetchTest, TheRequestSentTakesNothingStoredAndVerifiesPeers) {
    FetchRequest request = trusting(QUrl(QStringLiteral("https://aufladen.example.de/")));
    request.ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
    const QNetworkRequest sent = pn::net::networkRequest(request, {});
    EXPECT_EQ(sent.attribute(QNetworkRequest::CacheLoadControlAttribute).toInt(), QNetworkRequest::AlwaysNetwork);
    EXPECT_FALSE(sent.attribute(QNetworkRequest::CacheSaveControlAttribute).toBool());
    EXPECT_EQ(sent.attribute(QNetworkRequest::AuthenticationReuseAttribute).toInt(), QNetworkRequest::Manual);
    EXPECT_EQ(sent.attribute(QNetworkRequest::CookieLoadControlAttribute).toInt(), QNetworkRequest::Manual);
    if (QSslSocket::supportsSsl()) {
        EXPECT_EQ(sent.sslConfiguration().peerVerifyMode(), QSslSocket::VerifyPeer);
    }
}

// Errors whose reply still carries the server's page, and those that mean
// no answer came.
TEST(BoundedFetchErrors, OnlyErrorsThatRestateAStatusKeepTheBody) {
    const struct {
        QNetworkReply::NetworkError error;
        bool statusOnly;
    } cases[] = {
        {QNetworkReply::ContentNotFoundError, true},     {QNetworkReply::ContentAccessDenied, true},
        {QNetworkReply::AuthenticationRequiredError, true}, {QNetworkReply::UnknownContentError, true},
        {QNetworkReply::InternalServerError, true},      {QNetworkReply::ServiceUnavailableError, true},
        {QNetworkReply::ContentReSendError, false},      {QNetworkReply::RemoteHostClosedError, false},
        {QNetworkReply::SslHandshakeFailedError, false}, {QNetworkReply::OperationCanceledError, false},
        {QNetworkReply::ProtocolFailure, false},
    };
    for (const auto& c : cases) EXPECT_EQ(pn::net::isStatusOnlyError(c.error), c.statusOnly) << c.error;
}

// The Wi-Fi device's worker is a plain thread: the blocking form brings its
// own loop and timers there, while this (main) thread only serves.
TEST_F(BoundedFetchTest, TheBlockingFormRunsOnAWorkerAndStopsOnItsFlag) {
    server_->route("POST", "/register.php", Route::text(200, "00"));
    server_->route("GET", "/slow", Route::held(HttpReply::text(200, "too late")));
    const FetchRequest post = [&] {
        FetchRequest r = trusting(server_->httpsUrl(QStringLiteral("/register.php")));
        r.method = "POST";
        r.body = "imsi=1";
        return r;
    }();
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    FetchResult onWorker, withForeignManager, timedOut, stopped;
    std::thread worker([&] {
        QNetworkAccessManager workerNetwork;
        onWorker = pn::net::fetchAndWait(workerNetwork, post, {});
        // A manager of another thread cannot serve here: refused unsent.
        withForeignManager = pn::net::fetchAndWait(*network_, post, {});
        FetchRules shortWait;
        shortWait.silence = shortWait.total = std::chrono::milliseconds(500);
        timedOut = pn::net::fetchAndWait(workerNetwork, trusting(server_->httpsUrl(QStringLiteral("/slow"))),
                                         shortWait);
        stopped = pn::net::fetchAndWait(workerNetwork, trusting(server_->httpsUrl(QStringLiteral("/slow"))), {},
                                        &stop);
        done = true;
    });
    const bool bothSent = pumpEventsUntil([&] { return server_->requestCount("/slow") == 2; });
    stop = true;
    const bool finished = pumpEventsUntil([&] { return done.load(); });
    server_->releaseHeld();
    worker.join();
    ASSERT_TRUE(bothSent);
    ASSERT_TRUE(finished);
    EXPECT_EQ(onWorker.body, "00");
    EXPECT_EQ(withForeignManager.kind, Kind::Failed);
    EXPECT_EQ(server_->requestCount("/register.php"), 1);
    EXPECT_EQ(timedOut.kind, Kind::TimedOut);
    EXPECT_EQ(stopped.kind, Kind::Failed);
    EXPECT_TRUE(stopped.error.contains(QStringLiteral("stopped")));
}

// With the loopback interface down, as in a fresh network namespace, each
// case fails saying so, and none takes the suite down with it.
TEST(BoundedFetchWithoutLoopback, EachCaseFailsWithTheReasonAndNoneCrashes) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root for a network namespace";
    static int argc = 1;
    static char name[] = "fetch";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    if (QCoreApplication::instance() == nullptr) application = std::make_unique<QCoreApplication>(argc, argv);
    constexpr int kNoNamespace = 77;
    QProcess suite;
    suite.setChildProcessModifier([] {
        if (::unshare(CLONE_NEWNET) != 0) ::_exit(kNoNamespace);
    });
    suite.setProcessChannelMode(QProcess::MergedChannels);
    suite.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--gtest_filter=BoundedFetchTest.*")});
    ASSERT_TRUE(suite.waitForFinished(120000));
    if (suite.exitStatus() == QProcess::NormalExit && suite.exitCode() == kNoNamespace)
        GTEST_SKIP() << "no network namespaces here";
    const QString output = QString::fromUtf8(suite.readAll());
    EXPECT_EQ(suite.exitStatus(), QProcess::NormalExit) << "the suite crashed:\n" << output.right(2000).toStdString();
    EXPECT_NE(suite.exitCode(), 0) << output.right(2000).toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Sanitizer"))) << output.right(2000).toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("the loopback interface up"))) << output.right(2000).toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("[       OK ]"))) << "no case passes without the server";
}

}  // namespace
