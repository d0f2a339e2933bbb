// The top-up page's probe against a loopback web server: a page that answers
// with success is loaded; an error status, a refused connection and a server
// that never answers are failures; plain http is not taken.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "PultaroApp/services/prepay/de/TopUpPageProbe.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

using pn::prepay::NetworkPageProbe;

// Answers every request with `reply` (none: reads and stays silent).
class LoopbackPage {
  public:
    // Listens before anyone asks for url(), because the system chooses the port. The handler holds
    // `this`, so the object must not be moved.
    explicit LoopbackPage(std::optional<QByteArray> reply) : reply_(std::move(reply)) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One signal can stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                // The socket is also the context object, so this handler goes away with the
                // socket.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The request is read and thrown away: its first bytes bring the whole reply,
                    // whatever was asked. disconnectFromHost() closes only after the written data
                    // has been sent.
                    socket->readAll();
                    if (reply_) {
                        socket->write(*reply_);
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }
    QUrl url() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/aufladen").arg(server_.serverPort()));
    }
    // Lets a test wait until the probe has reached the server, or prove that it never connected.
    int connections = 0;

  private:
    QTcpServer server_;
    std::optional<QByteArray> reply_;
};

QByteArray httpReply(const char* status) {
    const QByteArray body = "<html>Aufladen</html>";
    // The length is worked out from the body, here 21 bytes, so the client can tell that the page
    // is complete. "Connection: close" goes with the server hanging up after its reply.
    return QByteArray("HTTP/1.1 ") + status +
           "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Runs the event loop (bounded, in real time) until the probe answered.
bool waitForOutcome(const bool& answered) {
    // `answered` is a reference, so the loop sees the change made by the probe's callback while
    // events are processed. After ten seconds the loop gives up and false is returned, so a lost
    // answer fails the test instead of hanging it.
    QElapsedTimer timer;
    timer.start();
    while (!answered && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return answered;
}

// The network needs an application's event loop.
class TopUpPageProbe : public testing::Test {
  protected:
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // are static. An application is made only if the process has none yet; one made here goes away
    // with the fixture, and the next test makes its own.
    TopUpPageProbe() {
        static int argc = 1;
        static char name[] = "prepay";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            application_ = std::make_unique<QCoreApplication>(argc, argv);
        // The loopback pages are plain http.
        pn::net::setLoopbackHttpAllowed(true);
    }
    // The permission for plain http is a setting of the process, so it is taken back for the tests
    // that follow.
    ~TopUpPageProbe() override { pn::net::setLoopbackHttpAllowed(false); }
    std::unique_ptr<QCoreApplication> application_;
};

// `answered` is needed beside `failure`, because an empty failure means success and would look the
// same as no answer yet. The callback from record() writes through `this`, so the object has to
// stay in place until the probe answers.
struct ProbeOutcome {
    bool answered = false;
    std::optional<QString> failure;
    NetworkPageProbe::Outcome record() {
        return [this](const std::optional<QString>& f) {
            answered = true;
            failure = f;
        };
    }
};

TEST_F(TopUpPageProbe, LoadedOnlyWhenThePageAnsweredWithSuccess) {
    const struct {
        const char* status;
        bool loaded;
    } cases[] = {{"200 OK", true}, {"404 Not Found", false}, {"500 Internal Server Error", false}};
    for (const auto& c : cases) {
        LoopbackPage page(httpReply(c.status));
        // This clock is not moved here, so the probe's time-out cannot run out and each outcome
        // comes from the server's reply.
        platform::FakeScheduler scheduler;
        QNetworkAccessManager network;
        NetworkPageProbe probe(network, scheduler);
        ProbeOutcome outcome;
        probe.probe(page.url(), outcome.record());
        ASSERT_TRUE(waitForOutcome(outcome.answered)) << c.status;
        EXPECT_EQ(!outcome.failure.has_value(), c.loaded) << c.status;
    }
}

TEST_F(TopUpPageProbe, AFailureNeverQuotesTheAddressQuery) {
    // Qt's own error texts can quote the requested address with its query. The two statuses lead
    // to different network errors in Qt, so two different texts are checked.
    const char* statuses[] = {"404 Not Found", "401 Unauthorized"};
    for (const char* status : statuses) {
        LoopbackPage page(httpReply(status));
        platform::FakeScheduler scheduler;
        QNetworkAccessManager network;
        NetworkPageProbe probe(network, scheduler);
        ProbeOutcome outcome;
        QUrl url = page.url();
        url.setQuery(QStringLiteral("msisdn=491701234567"));
        probe.probe(url, outcome.record());
        ASSERT_TRUE(waitForOutcome(outcome.answered)) << status;
        // An ASSERT, because the next line reads the failure's text.
        ASSERT_TRUE(outcome.failure.has_value()) << status;
        EXPECT_FALSE(outcome.failure->contains(QStringLiteral("491701234567"))) << qPrintable(*outcome.failure);
    }
}

TEST_F(TopUpPageProbe, RefusedOrSilentServersFail) {
    platform::FakeScheduler scheduler;
    QNetworkAccessManager network;
    NetworkPageProbe probe(network, scheduler);
    QUrl closed;
    {
        // The server is closed at the end of this block, after its address was taken. Nobody
        // listens on that port any more, so the connection is refused.
        LoopbackPage gone(httpReply("200 OK"));
        closed = gone.url();
    }
    ProbeOutcome refused;
    probe.probe(closed, refused.record());
    ASSERT_TRUE(waitForOutcome(refused.answered));
    EXPECT_TRUE(refused.failure.has_value());

    // Two clocks are at work here: the network runs in real time, while the probe's time-out runs
    // on the fake scheduler and moves only when the test advances it.
    LoopbackPage silent(std::nullopt);
    ProbeOutcome timedOut;
    probe.probe(silent.url(), timedOut.record());
    // Waits until the silent server has the connection, so that the time-out meets a request under
    // way and not one still connecting.
    QElapsedTimer timer;
    timer.start();
    while (silent.connections == 0 && timer.elapsed() < 10000) QCoreApplication::processEvents();
    // One tick before the limit there must be no outcome, even after the waiting events have run.
    // The tick after that brings the failure.
    scheduler.advance(NetworkPageProbe::kTimeout - platform::Duration(1));
    QCoreApplication::processEvents();
    EXPECT_FALSE(timedOut.answered);
    scheduler.advance(platform::Duration(1));
    ASSERT_TRUE(waitForOutcome(timedOut.answered));
    EXPECT_EQ(timedOut.failure, QStringLiteral("no answer within 10 s"));
}

TEST_F(TopUpPageProbe, TheProbeStaysOnTheOperatorsSecureSite) {
    const pn::net::FetchRules rules = pn::prepay::topUpProbeRules();
    EXPECT_EQ(rules.redirects, pn::net::RedirectRule::FollowSameOrigin);
    EXPECT_FALSE(rules.plainHttp);
    EXPECT_EQ(rules.silence, NetworkPageProbe::kTimeout);
    // Plain http to the operator's host is refused unsent.
    pn::net::setLoopbackHttpAllowed(false);
    // The page would answer with success, so a failure together with no connection shows that the
    // address was refused before anything was sent.
    LoopbackPage page(httpReply("200 OK"));
    platform::FakeScheduler scheduler;
    QNetworkAccessManager network;
    NetworkPageProbe probe(network, scheduler);
    ProbeOutcome outcome;
    probe.probe(page.url(), outcome.record());
    ASSERT_TRUE(waitForOutcome(outcome.answered));
    EXPECT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(page.connections, 0);
}

}  // namespace
