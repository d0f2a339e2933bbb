// The asynchronous route against the loopback gateway: every state, the
// mended second refusal, and the faults a gateway can throw at it.
#include <gtest/gtest.h>

#include <functional>

#include "NimbusTestBench.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusForms.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusManager.h"

namespace pn::hotspots {
namespace {

using Gateway = pn::testing::LoopbackWisprGateway;
using pn::testing::Route;

// Each case sets up one behaviour of the gateway and names the states the login must then report.
// The lists begin at kNimbusLoginSent or at an end state: kNimbusDetected, in which the manager
// waits for the landing page, is not among them. A case that leaves the pair unregistered gets its
// first login refused, which is what brings kNimbusRegistering in.
TEST(NimbusManagerTest, EveryWayThroughTheGatewayEndsInItsState) {
    const struct {
        const char* what;
        std::function<void(NimbusTestBench&)> setUp;
        QList<int> states;
    } cases[] = {
        {"a registered pair logs in",
         [](NimbusTestBench& b) { b.gateway.registerPair(kTestImsi, kTestMac); },
         {kNimbusLoginSent, kNimbusLoggedIn}},
        {"a new pair registers, then logs in",
         [](NimbusTestBench&) {},
         {kNimbusLoginSent, kNimbusRegistering, kNimbusLoginSent, kNimbusLoggedIn}},
        {"refused again after the registration",
         [](NimbusTestBench& b) { b.gateway.setLogin(Gateway::Login::RefuseAll); },
         {kNimbusLoginSent, kNimbusRegistering, kNimbusLoginSent, kNimbusFailed}},
        {"refused without a registration address",
         [](NimbusTestBench& b) { b.gateway.setLogin(Gateway::Login::RefuseWithoutMessage); },
         {kNimbusLoginSent, kNimbusFailed}},
        {"registration refused",
         [](NimbusTestBench& b) { b.gateway.setRegistration(Gateway::Registration::OtherText); },
         {kNimbusLoginSent, kNimbusRegistering, kNimbusFailed}},
        {"registration server error",
         [](NimbusTestBench& b) { b.gateway.setRegistration(Gateway::Registration::ServerError); },
         {kNimbusLoginSent, kNimbusRegistering, kNimbusFailed}},
        {"registration redirected to a page",
         [](NimbusTestBench& b) { b.gateway.setRegistration(Gateway::Registration::Redirect); },
         {kNimbusLoginSent, kNimbusRegistering, kNimbusFailed}},
        // The gateway answers the login in a redirect's body and sends the
        // browser on: to the user's plain start page, or the partner's page.
        {"accepted in a 302 to the user's plain start page",
         [](NimbusTestBench& b) {
             // With the pair known beforehand the first login is accepted, so the only thing under
             // test is where that acceptance is read: in the body of the 302.
             b.gateway.registerPair(kTestImsi, kTestMac);
             b.gateway.setLogin(Gateway::Login::AcceptInRedirectToStartPage);
         },
         {kNimbusLoginSent, kNimbusLoggedIn}},
        {"accepted in a 302 to the partner's welcome page",
         [](NimbusTestBench& b) {
             b.gateway.registerPair(kTestImsi, kTestMac);
             b.gateway.setLogin(Gateway::Login::AcceptInRedirectToWelcomePage);
         },
         {kNimbusLoginSent, kNimbusLoggedIn}},
        {"partner's partner",
         [](NimbusTestBench& b) { b.gateway.setAccessLocation(QStringLiteral("owfch123")); },
         {kNimbusPartnersPartner}},
        {"landing page without the block",
         [](NimbusTestBench& b) { b.gateway.setLanding(Gateway::Landing::NoBlock); },
         {kNimbusFailed}},
        {"block without a login address",
         [](NimbusTestBench& b) { b.gateway.setLanding(Gateway::Landing::BlockWithoutLoginUrl); },
         {kNimbusFailed}},
        {"garbage instead of HTTP",
         [](NimbusTestBench& b) { b.gateway.server().route("GET", "/", Route::garbage()); },
         {kNimbusFailed}},
        {"a redirect loop",
         [](NimbusTestBench& b) {
             // The answer points back at the landing address, so following it never yields a page
             // and the manager has to give up by itself.
             b.gateway.server().route("GET", "/", Route::redirect(b.gateway.landingUrl().toEncoded()));
         },
         {kNimbusFailed}},
        {"a connection dropped mid-body",
         [](NimbusTestBench& b) {
             // Part of a body must not pass for a whole page: the login ends in failure and no
             // form is sent.
             b.gateway.server().route(
                 "GET", "/", Route::closeMidBody(pn::testing::HttpReply::html(QByteArray(4000, 'x'))));
         },
         {kNimbusFailed}},
    };
    for (const auto& c : cases) {
        // A fresh bench for each case: registered pairs, routes and request counts would otherwise
        // carry over into the next.
        NimbusTestBench bench;
        c.setUp(bench);
        std::unique_ptr<NimbusManager> manager = bench.makeManager();
        const WindowRouteRun run = windowRouteLogin(*manager);
        // The whole sequence is compared, so a state left out, told twice or told in another order
        // fails as much as a wrong end.
        EXPECT_EQ(run.states, c.states) << c.what;
        // A login answered in a redirect is read there, not followed.
        EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kStartPagePath), 0) << c.what;
        EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kWelcomePath), 0) << c.what;
        // Every request but none other carries the user agent.
        for (const auto& request : bench.gateway.server().requests())
            EXPECT_EQ(request.header("User-Agent"), QByteArray("Kyra-CM-Phase2"))
                << c.what << " " << request.path.constData();
    }
}

// The pair is not registered here, so one run goes the long way and shows all the forms: a refused
// login, the registration, and the login again.
TEST(NimbusManagerTest, TheLoginAndRegistrationCarryTheImsiTheMacAndTheChallenge) {
    NimbusTestBench bench;
    std::unique_ptr<NimbusManager> manager = bench.makeManager();
    ASSERT_EQ(windowRouteLogin(*manager).finalState, kNimbusLoggedIn);
    EXPECT_TRUE(bench.gateway.isRegistered(kTestImsi, kTestMac));
    EXPECT_EQ(manager->lastLoginUrl(), bench.gateway.loginUrl().toString());
    QList<QByteArray> bodies;
    for (const auto& request : bench.gateway.server().requests())
        if (request.method == "POST") bodies << request.body;
    // The size is asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(bodies.size(), 3);
    EXPECT_EQ(bodies[0], "UserName=234150123456789&Password=001122AABBCC");
    // The gateway's own helper works the challenge out here; the fixed value is pinned in
    // NimbusFormsTest.cpp.
    EXPECT_EQ(bodies[1],
              "mac=001122AABBCC&imsi=234150123456789&hi=" + Gateway::challenge(kTestImsi, kTestMac));
    // The second login repeats the first byte for byte: registering changes what the gateway
    // knows, not what the client sends.
    EXPECT_EQ(bodies[2], bodies[0]);
}

// The login window's road follows redirects, but those of the login and the
// registration, which carry the IMSI and the MAC, only over the partner's
// https hosts: a hop anywhere else is not taken and the login fails.
TEST(NimbusManagerTest, TheFormsAreRedirectedOnlyOverThePartnersSecureHosts) {
    // Gives the address of the moved login with its host replaced. Only the host changes, the port
    // and the path stay, and localhost names this same machine, so a hop wrongly taken could reach
    // the server and show in its count.
    const auto movedTo = [](NimbusTestBench& b, const char* host, bool secure) {
        const QString path = QString::fromLatin1(Gateway::kMovedLoginPath);
        QUrl target = secure ? b.gateway.server().httpsUrl(path) : b.gateway.server().url(path);
        target.setHost(QString::fromLatin1(host));
        return target.toEncoded();
    };
    // 307 and 308 have the client repeat the POST with its body, so here they would hand the
    // credentials on. The last case keeps the partner's host and drops only https, which shows
    // that the host alone is not enough.
    const struct {
        const char* what;
        int status;
        const char* host;
        bool secure;
        bool loggedIn;
    } cases[] = {
        {"307 to the partner's host", 307, "127.0.0.1", true, true},
        {"308 to the partner's host", 308, "127.0.0.1", true, true},
        {"307 to another host", 307, "localhost", true, false},
        {"302 to another host", 302, "localhost", true, false},
        {"307 to the partner's host over plain http", 307, "127.0.0.1", false, false},
    };
    for (const auto& c : cases) {
        NimbusTestBench bench;
        bench.gateway.registerPair(kTestImsi, kTestMac);
        // This replaces the gateway's answer at the login path only. The moved path still handles
        // logins, and as the pair is registered it accepts the one that arrives there.
        bench.gateway.server().route("POST", Gateway::kLoginPath,
                                     Route::redirect(movedTo(bench, c.host, c.secure), c.status));
        std::unique_ptr<NimbusManager> manager = bench.makeManager();
        EXPECT_EQ(windowRouteLogin(*manager).finalState, c.loggedIn ? kNimbusLoggedIn : kNimbusFailed) << c.what;
        // The end state alone would not show that the form stayed at home: a refused hop must
        // leave no request at the moved path either.
        EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kMovedLoginPath), c.loggedIn ? 1 : 0) << c.what;
    }

    {
        // A login sent round in a loop is given up after a few hops.
        NimbusTestBench bench;
        bench.gateway.registerPair(kTestImsi, kTestMac);
        // The login address sends the form back to itself on the partner's own https host, so the
        // host check lets each hop through and only the bound on hops can end it.
        bench.gateway.server().route("POST", Gateway::kLoginPath,
                                     Route::redirect(bench.gateway.loginUrl().toEncoded(), 307));
        std::unique_ptr<NimbusManager> manager = bench.makeManager();
        EXPECT_EQ(windowRouteLogin(*manager).finalState, kNimbusFailed);
        // The first post is no redirect, hence the 1: with a bound of n hops the gateway sees n +
        // 1 posts.
        EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kLoginPath), 1 + kMaxNimbusRedirects);
    }

    // The same rule for the registration. No pair is registered, so the first login is refused and
    // the registration form goes out; the 307 would then carry it, IMSI and MAC included, to
    // another host.
    NimbusTestBench bench;
    QUrl elsewhere = bench.gateway.registrationRedirectTarget();
    elsewhere.setHost(QStringLiteral("localhost"));
    bench.gateway.server().route("POST", Gateway::kRegistrationPath, Route::redirect(elsewhere.toEncoded(), 307));
    std::unique_ptr<NimbusManager> manager = bench.makeManager();
    // The registration is sent and its redirect refused, so the run stops there: no second login
    // follows.
    EXPECT_EQ(windowRouteLogin(*manager).states, QList<int>({kNimbusLoginSent, kNimbusRegistering, kNimbusFailed}));
    EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kRedirectTargetPath), 0);
}

TEST(NimbusManagerTest, AHugeReplyIsCutOffAtItsBound) {
    NimbusTestBench bench;
    // 100 MiB on offer, far more than a landing page needs.
    bench.gateway.server().route("GET", "/", Route::hugeBody(100LL * 1024 * 1024));
    std::unique_ptr<NimbusManager> manager = bench.makeManager();
    EXPECT_EQ(windowRouteLogin(*manager).finalState, kNimbusFailed);
    // Measured at the server: the client has to drop the connection, not merely ignore the rest.
    // The limit of 20 MiB leaves room for what was already on its way when the client stopped
    // reading.
    EXPECT_LT(bench.gateway.server().bytesStreamed(), 20LL * 1024 * 1024);
}

// The landing page is still read, so the manager gets as far as kNimbusLoginSent. The TLS
// handshake with the login address then fails, and as no HTTP request goes out before the
// handshake is done, the gateway counts no login.
TEST(NimbusManagerTest, ACertificateThatDoesNotVerifyFailsTheLogin) {
    NimbusTestBench bench;
    NimbusSettings settings = bench.settings();
    settings.ssl = QSslConfiguration::defaultConfiguration();  // the loopback authority not trusted
    std::unique_ptr<NimbusManager> manager = bench.makeManager(settings);
    EXPECT_EQ(windowRouteLogin(*manager).states, QList<int>({kNimbusLoginSent, kNimbusFailed}));
    EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kLoginPath), 0);
}

// Time is the bench's virtual clock, so the forty seconds pass at once and the limit can be tested
// to the millisecond: 39999 leaves the login waiting, 1 more ends it.
TEST(NimbusManagerTest, AGatewayThatNeverAnswersFailsAfterFortySeconds) {
    NimbusTestBench bench;
    bench.gateway.server().route("GET", "/", Route::held(pn::testing::HttpReply::html("late")));
    std::unique_ptr<NimbusManager> manager = bench.makeManager();
    manager->loginWithImsi(kTestImsi, kTestMac);
    // The request must have reached the gateway before the clock moves, or the test would time a
    // login that is not yet waiting on an answer.
    ASSERT_TRUE(pn::testing::pumpEventsUntil([&] { return bench.gateway.server().heldCount() == 1; }));
    bench.scheduler.advance(platform::Duration(39999));
    // Gives a timeout that came too early the chance to be delivered, so that the check below
    // could see it.
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->state(), kNimbusDetected);
    bench.scheduler.advance(platform::Duration(1));
    // The result is not checked here: should the wait run out, the next line fails and shows the
    // state reached.
    pn::testing::pumpEventsUntil([&] { return isFinalNimbusState(manager->state()); });
    EXPECT_EQ(manager->state(), kNimbusFailed);
}

// The login's redirects are followed within its one wait: a gateway slow at
// every hop gets no fresh forty seconds for each.
TEST(NimbusManagerTest, ALoginsRedirectsShareItsFortySeconds) {
    NimbusTestBench bench;
    bench.gateway.registerPair(kTestImsi, kTestMac);
    // Route::held takes a finished reply, so the 307 and its Location header are put together by
    // hand.
    pn::testing::HttpReply moved = pn::testing::HttpReply::text(307, "moved");
    moved.headers.emplaceBack(
        "Location", bench.gateway.server().httpsUrl(QString::fromLatin1(Gateway::kMovedLoginPath)).toEncoded());
    bench.gateway.server().route("POST", Gateway::kLoginPath, Route::held(moved));
    bench.gateway.server().route("POST", Gateway::kMovedLoginPath,
                                 Route::held(pn::testing::HttpReply::html("late")));
    std::unique_ptr<NimbusManager> manager = bench.makeManager();
    manager->loginWithImsi(kTestImsi, kTestMac);
    ASSERT_TRUE(pn::testing::pumpEventsUntil([&] { return bench.gateway.server().heldCount() == 1; }));
    // 30 of the 40 seconds go by before the first hop is answered.
    bench.scheduler.advance(platform::Duration(30000));
    bench.gateway.server().releaseHeld();
    // Both conditions are needed: the count shows that the second request arrived, and a held
    // count of 1 that it is now the one waiting, the first having been released.
    ASSERT_TRUE(pn::testing::pumpEventsUntil([&] {
        return bench.gateway.server().requestCount(Gateway::kMovedLoginPath) == 1 &&
               bench.gateway.server().heldCount() == 1;
    }));
    EXPECT_EQ(manager->state(), kNimbusLoginSent);
    // 30000 + 10000 = 40000, the end of the one wait. Had the second hop a wait of its own, it
    // would still have 30 seconds left and the state would stay at kNimbusLoginSent.
    bench.scheduler.advance(platform::Duration(10000));
    pn::testing::pumpEventsUntil([&] { return isFinalNimbusState(manager->state()); });
    EXPECT_EQ(manager->state(), kNimbusFailed);
}

// The gateway names the wait before its results: the window's route waits
// it on the scheduler, within the login's forty seconds.
TEST(NimbusManagerTest, APendingLoginsResultsAreAskedAfterItsDelay) {
    NimbusTestBench bench;
    bench.gateway.registerPair(kTestImsi, kTestMac);
    bench.gateway.setLogin(Gateway::Login::Pending);
    // In seconds, while the scheduler counts milliseconds: the results are due at 5000.
    bench.gateway.setPendingDelay(5);
    std::unique_ptr<NimbusManager> manager = bench.makeManager();
    manager->loginWithImsi(kTestImsi, kTestMac);
    // The login's wait and, once its answer is read, the delay before the results.
    ASSERT_TRUE(pn::testing::pumpEventsUntil([&] { return bench.scheduler.pendingCount() == 2; }));
    // One login has been posted, and it is not sent again while its results are pending.
    EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kLoginPath), 1);
    // One millisecond short of the delay nothing may be asked yet, and the state still says that
    // the login is under way.
    bench.scheduler.advance(platform::Duration(4999));
    QCoreApplication::processEvents();
    EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kResultsPath), 0);
    EXPECT_EQ(manager->state(), kNimbusLoginSent);
    bench.scheduler.advance(platform::Duration(1));
    pn::testing::pumpEventsUntil([&] { return isFinalNimbusState(manager->state()); });
    EXPECT_EQ(manager->state(), kNimbusLoggedIn);
    // Asked once: the first answer at the results address settles the login.
    EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kResultsPath), 1);
}

// The five calls tell three changes: seen, the same again (nothing told), a name in other letter
// case (not seen), the right name with its flag false (still not seen, nothing told), and seen
// again. The signal thus reports changes, not calls.
TEST(NimbusManagerTest, TheWifiNetworkMovesTheStateBetweenSeenAndNotSeen) {
    NimbusTestBench bench;
    std::unique_ptr<NimbusManager> manager = bench.makeManager();
    QList<int> told;
    QObject::connect(manager.get(), &NimbusManager::stateChanged, [&](int state) { told << state; });
    manager->wifiNetworkChangend(KVWifiInfo(QStringLiteral("Harbourzone"), kTestMac, true));
    manager->wifiNetworkChangend(KVWifiInfo(QStringLiteral("Harbourzone"), kTestMac, true));
    manager->wifiNetworkChangend(KVWifiInfo(QStringLiteral("harbourzone"), kTestMac, true));
    manager->wifiNetworkChangend(KVWifiInfo(QStringLiteral("Harbourzone"), kTestMac, false));
    manager->wifiNetworkChangend(KVWifiInfo(QStringLiteral("Harbourzone"), kTestMac, true));
    EXPECT_EQ(told, QList<int>({kNimbusDetected, kNimbusNotSeen, kNimbusDetected}));
    EXPECT_TRUE(manager->supportsSSID(QStringLiteral("Harbourzone")));
    // Network names are compared with their case, unlike the partner's host names.
    EXPECT_FALSE(manager->supportsSSID(QStringLiteral("harbourzone")));
}

}  // namespace
}  // namespace pn::hotspots
