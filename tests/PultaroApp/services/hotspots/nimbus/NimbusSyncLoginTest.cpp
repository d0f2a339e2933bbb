// The blocking route against the loopback gateway, run on a worker thread as
// the Wi-Fi device runs it while this thread serves the gateway and the
// virtual clock. The gateway's shapes that both routes share are in
// NimbusRoutesTest.cpp.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "NimbusTestBench.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusSyncLogin.h"

namespace pn::hotspots {
namespace {

using Gateway = pn::testing::LoopbackWisprGateway;
using pn::testing::Route;

// The IMSI the blocking route has remembered, or nullopt when none was stored. The tests use it to
// tell a login that counted from one that did not, since only a completed login may leave its SIM
// here.
std::optional<std::string> storedImsi(const NimbusTestBench& bench) {
    return bench.defaults.string(kHarbourzoneLastDeviceImsiKey.toStdString());
}

// The short way: one accepted login, no registration, and afterwards both the SIM and the
// gateway's log-off address are stored. A later login with another SIM relies on that pair, as
// TheEarlierSimIsLoggedOffOnlyWhenTheSimChanged shows.
TEST(NimbusSyncLoginTest, ARegisteredPairLogsInAndIsRemembered) {
    NimbusTestBench bench;
    bench.gateway.registerPair(kTestImsi, kTestMac);
    std::unique_ptr<NimbusManager> manager = bench.makeManager();
    const BlockingRun run = blockingLogin(*manager, kTestImsi);
    EXPECT_TRUE(run.loggedIn);
    EXPECT_EQ(storedImsi(bench), kTestImsi.toStdString());
    EXPECT_EQ(bench.defaults.string(kHarbourzoneLastLogoffUrlKey.toStdString()),
              bench.gateway.logoffUrl().toString().toStdString());
    EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kRegistrationPath), 0);
    // The blocking route leaves the window's state alone.
    EXPECT_EQ(manager->state(), kNimbusNotSeen);
}

// Registering is only a step on the way. In both cases the gateway takes the registration and gets
// a second login; what that second login is answered decides the result and whether the SIM is
// remembered.
TEST(NimbusSyncLoginTest, ARegistrationCountsOnlyOnceTheGatewayAcceptsTheLogin) {
    const struct {
        const char* what;
        Gateway::Login login;
        bool loggedIn;
        // Logins posted in all: the refused one that leads to the registration and the one after
        // it.
        int logins;
    } cases[] = {
        {"accepted after the registration", Gateway::Login::AcceptRegistered, true, 2},
        {"refused again after the registration", Gateway::Login::RefuseAll, false, 2},
    };
    for (const auto& c : cases) {
        NimbusTestBench bench;
        bench.gateway.setLogin(c.login);
        std::unique_ptr<NimbusManager> manager = bench.makeManager();
        const BlockingRun run = blockingLogin(*manager, kTestImsi);
        EXPECT_EQ(run.loggedIn, c.loggedIn) << c.what;
        EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kLoginPath), c.logins) << c.what;
        // True in the failing case too, so the missing IMSI below is due to the refused login and
        // not to a registration that went wrong.
        EXPECT_TRUE(bench.gateway.isRegistered(kTestImsi, kTestMac)) << c.what;
        EXPECT_EQ(storedImsi(bench).has_value(), c.loggedIn) << c.what;
        // A refusal after the registration answers with code 20, the same code as a registration
        // the gateway turns down.
        if (!c.loggedIn) {
            EXPECT_EQ(run.error.domain, KVNimbusErrorDomain);
            EXPECT_EQ(run.error.code, 20);
        }
    }
}

// Code 20 stands for an answer that does not accept the registration, whatever its status; code 30
// with an address under KVNimbusRedirectKey stands for a redirect. The address is handed to the
// caller, who can tell from the key whether there is a page to show.
TEST(NimbusSyncLoginTest, RegistrationFailuresAnswerTheirErrors) {
    const struct {
        const char* what;
        Gateway::Registration registration;
        int code;
        bool redirect;
    } cases[] = {
        {"other text", Gateway::Registration::OtherText, 20, false},
        {"a page with status 500", Gateway::Registration::ServerError, 20, false},
        {"a redirect", Gateway::Registration::Redirect, 30, true},
    };
    for (const auto& c : cases) {
        NimbusTestBench bench;
        bench.gateway.setRegistration(c.registration);
        std::unique_ptr<NimbusManager> manager = bench.makeManager();
        const BlockingRun run = blockingLogin(*manager, kTestImsi);
        EXPECT_FALSE(run.loggedIn) << c.what;
        EXPECT_EQ(run.error.domain, KVNimbusErrorDomain) << c.what;
        EXPECT_EQ(run.error.code, c.code) << c.what;
        // Checked both ways: the key must be there for a redirect and must be missing otherwise.
        EXPECT_EQ(run.error.userInfo.contains(KVNimbusRedirectKey), c.redirect) << c.what;
        if (c.redirect) {
            // The target arrives whole, so that the caller can open it as it is.
            EXPECT_EQ(run.error.userInfo.value(KVNimbusRedirectKey).toString(),
                      bench.gateway.registrationRedirectTarget().toString());
        }
        // Shown as an alert and a toast: never without words.
        EXPECT_EQ(run.error.localizedDescription(), QStringLiteral("Network Error")) << c.what;
        EXPECT_FALSE(run.error.localizedRecoverySuggestion().isEmpty()) << c.what;
        // The redirect is reported, not followed.
        EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kRedirectTargetPath), 0) << c.what;
        EXPECT_FALSE(storedImsi(bench)) << c.what;
    }
}

// Shares code 30 with the redirect, so the missing redirect key is the only thing that tells the
// two apart for a caller.
TEST(NimbusSyncLoginTest, ARegistrationUnansweredWithinItsCapIsAnErrorWithoutRedirect) {
    // The default is pinned here because the run below uses a shorter cap and would not notice a
    // change to it.
    EXPECT_EQ(NimbusSettings().registrationTimeout, std::chrono::seconds(10));
    NimbusTestBench bench;
    bench.gateway.setRegistration(Gateway::Registration::Held);
    // The cap is the helper's own timer on the worker: a short one here, yet long
    // enough for the held request to reach the server on a loaded machine.
    NimbusSettings settings = bench.settings();
    settings.registrationTimeout = std::chrono::seconds(2);
    std::unique_ptr<NimbusManager> manager = bench.makeManager(settings);
    const BlockingRun run = blockingLogin(*manager, kTestImsi);
    // Shows that the registration did reach the gateway and went unanswered: without this, a
    // failure before the request would look the same.
    EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kRegistrationPath), 1);
    EXPECT_FALSE(run.loggedIn);
    EXPECT_EQ(run.error.code, 30);
    EXPECT_FALSE(run.error.userInfo.contains(KVNimbusRedirectKey));
    EXPECT_EQ(run.error.localizedDescription(), QStringLiteral("Network Error"));
    EXPECT_FALSE(run.error.localizedRecoverySuggestion().isEmpty());
}

// A stop set while a request of the login waits on a silent gateway ends the
// login well before any of its waits would.
TEST(NimbusSyncLoginTest, AStoppedLoginReturnsPromptlyFromAHeldGateway) {
    // Two places to be stopped in: the first request of all, and the registration, which comes
    // after a refused login.
    const struct {
        const char* what;
        std::function<void(NimbusTestBench&)> hold;
    } cases[] = {
        {"landing page",
         [](NimbusTestBench& b) {
             b.gateway.server().route("GET", Gateway::kLandingPath,
                                      Route::held(pn::testing::HttpReply::html("<html></html>")));
         }},
        {"registration", [](NimbusTestBench& b) { b.gateway.setRegistration(Gateway::Registration::Held); }},
    };
    for (const auto& c : cases) {
        NimbusTestBench bench;
        c.hold(bench);
        std::unique_ptr<NimbusManager> manager = bench.makeManager();
        // Both flags cross threads, hence atomic: this thread sets stop and the login reads it,
        // the worker sets done and the loop below reads it.
        std::atomic<bool> stop = false;
        std::atomic<bool> done = false;
        BlockingRun run;
        // A thread of its own rather than blockingLogin, because the test has to act in the middle
        // of the login. The worker writes run, so this thread reads it only after the join.
        std::thread worker([&] {
            run.loggedIn = manager->wispLoginWithImsi(kTestImsi, kTestMac, &run.error, &stop);
            done = true;
        });
        // Stopping only makes sense once the request is at the gateway and held; earlier, the
        // login might end without having waited at all.
        ASSERT_TRUE(pn::testing::pumpEventsUntil([&] { return bench.gateway.server().heldCount() == 1; }))
            << c.what;
        // Real time, from the moment before the flag is set: the virtual clock is never advanced
        // here, so it could not show how long the stop took.
        const auto stoppedAt = std::chrono::steady_clock::now();
        stop = true;
        const bool ended = pn::testing::pumpEventsUntil([&] { return done.load(); });
        const auto took = std::chrono::steady_clock::now() - stoppedAt;
        // The held reply is let go whether or not the stop worked. A login that ignored the flag
        // then gets its answer and can finish, so the join below does not wait on a gateway that
        // stays silent.
        bench.gateway.server().releaseHeld();
        if (!ended) pn::testing::pumpEventsUntil([&] { return done.load(); });
        worker.join();
        EXPECT_TRUE(ended) << c.what;
        EXPECT_LT(took, std::chrono::seconds(5)) << c.what;
        EXPECT_FALSE(run.loggedIn) << c.what;
        // Stopped at the landing page, no login was posted; stopped at the registration, the
        // refused one was, and no second follows. The name is made a std::string because == on two
        // char pointers compares addresses, not text.
        EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kLoginPath),
                  std::string(c.what) == "registration" ? 1 : 0)
            << c.what;
        EXPECT_FALSE(storedImsi(bench)) << c.what;
    }
}

// Each hop of a slow redirect chain answers within the wait, the whole chain
// does not: the landing page counts as unanswered.
TEST(NimbusSyncLoginTest, ARedirectChainSharesOneWait) {
    NimbusTestBench bench;
    // With the pair registered a login would succeed, so if the chain were followed to its end the
    // test would see it.
    bench.gateway.registerPair(kTestImsi, kTestMac);
    const auto slowRedirect = [](const QByteArray& location) {
        pn::testing::HttpReply reply = pn::testing::HttpReply::text(302, "moved");
        reply.headers.emplaceBack("Location", location);
        // 400 ms a hop against a wait of 600 ms: each hop alone is in time, the two together take
        // 800 ms and are not.
        return Route::delayed(std::move(reply), std::chrono::milliseconds(400));
    };
    bench.gateway.server().route("GET", "/hop1", slowRedirect("/hop2"));
    // The last hop leads to the gateway's real landing page, which would offer a login if the
    // client still got there.
    bench.gateway.server().route("GET", "/hop2", slowRedirect(Gateway::kLandingPath));
    NimbusSettings settings = bench.settings();
    settings.landingPage = bench.gateway.server().url(QStringLiteral("/hop1"));
    settings.requestTimeout = std::chrono::milliseconds(600);
    std::unique_ptr<NimbusManager> manager = bench.makeManager(settings);
    const BlockingRun run = blockingLogin(*manager, kTestImsi);
    EXPECT_FALSE(run.loggedIn);
    // No login was posted: the chain was given up before a landing page could be read.
    EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kLoginPath), 0);
}

// The result here means that nothing is left to do, not that a login took place: the call answers
// true and the login count stays at 0. A landing page that was read and asks for no login is thus
// kept apart from one that could not be had, which the next test covers.
TEST(NimbusSyncLoginTest, NoLoginIsNeededWithoutABlockOrAtAPartnersPartner) {
    const struct {
        const char* what;
        std::function<void(NimbusTestBench&)> setUp;
    } cases[] = {
        {"no block", [](NimbusTestBench& b) { b.gateway.setLanding(Gateway::Landing::NoBlock); }},
        {"no login address",
         [](NimbusTestBench& b) { b.gateway.setLanding(Gateway::Landing::BlockWithoutLoginUrl); }},
        {"partner's partner",
         [](NimbusTestBench& b) { b.gateway.setAccessLocation(QStringLiteral("owfch123")); }},
    };
    for (const auto& c : cases) {
        NimbusTestBench bench;
        c.setUp(bench);
        std::unique_ptr<NimbusManager> manager = bench.makeManager();
        EXPECT_TRUE(blockingLogin(*manager, kTestImsi).loggedIn) << c.what;
        EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kLoginPath), 0) << c.what;
    }
}

// False with an empty error domain: the login failed, but there is no error to put before the
// user. Taking such a page for one without a block would be wrong, since that counts as success.
TEST(NimbusSyncLoginTest, ALandingPageThatCannotBeHadFailsWithoutAnError) {
    const struct {
        const char* what;
        std::function<void(NimbusTestBench&, NimbusSettings&)> setUp;
    } cases[] = {
        {"status 404",
         [](NimbusTestBench& b, NimbusSettings&) {
             // The body names the gateway's element on purpose: the status must settle it,
             // whatever the page says.
             b.gateway.server().route("GET", "/",
                                      Route::text(404, "<WISPAccessGatewayParam></WISPAccessGatewayParam>"));
         }},
        {"garbage",
         [](NimbusTestBench& b, NimbusSettings&) { b.gateway.server().route("GET", "/", Route::garbage()); }},
        {"redirect loop",
         [](NimbusTestBench& b, NimbusSettings&) {
             b.gateway.server().route("GET", "/", Route::redirect(b.gateway.landingUrl().toEncoded()));
         }},
        {"100 MB body",
         [](NimbusTestBench& b, NimbusSettings&) {
             b.gateway.server().route("GET", "/", Route::hugeBody(100LL * 1024 * 1024));
         }},
        {"certificate not trusted",
         [](NimbusTestBench& b, NimbusSettings& s) {
             // The landing page is moved to https so that the certificate matters from the first
             // request on; the default configuration does not know the loopback authority that
             // issued it.
             s.landingPage = b.gateway.server().httpsUrl(QStringLiteral("/"));
             s.ssl = QSslConfiguration::defaultConfiguration();
         }},
    };
    for (const auto& c : cases) {
        NimbusTestBench bench;
        NimbusSettings settings = bench.settings();
        c.setUp(bench, settings);
        std::unique_ptr<NimbusManager> manager = bench.makeManager(settings);
        const BlockingRun run = blockingLogin(*manager, kTestImsi);
        EXPECT_FALSE(run.loggedIn) << c.what;
        // An empty domain is how the caller sees that no error was filled in.
        EXPECT_TRUE(run.error.domain.isEmpty()) << c.what;
        EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kLoginPath), 0) << c.what;
        // Checked for every case, though only the 100 MB body can come near it: the download must
        // be broken off, not read to its end.
        EXPECT_LT(bench.gateway.server().bytesStreamed(), 20LL * 1024 * 1024) << c.what;
    }
}

// A log-off is due only when a SIM is stored and another one logs in. It goes to the address kept
// from the earlier login, or to the built-in one when none was kept, and it carries the earlier
// SIM's IMSI.
TEST(NimbusSyncLoginTest, TheEarlierSimIsLoggedOffOnlyWhenTheSimChanged) {
    const struct {
        const char* what;
        std::optional<std::string> stored;
        std::optional<std::string> storedLogoff;  // "gateway": the gateway's LogoffURL
        // nullopt: the caller names no SIM and the stored one is used, so it cannot differ from
        // itself and no log-off is due.
        std::optional<QString> imsi;
        const char* logoffPath;  // nullptr: no log-off
    } cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, kTestImsi, nullptr},
        {"the same SIM", kTestImsi.toStdString(), std::nullopt, kTestImsi, nullptr},
        {"no IMSI given: the stored one", kTestImsi.toStdString(), std::nullopt, std::nullopt, nullptr},
        {"another SIM, the built-in address", "234150000000001", std::nullopt, kTestImsi,
         Gateway::kDefaultLogoffPath},
        {"another SIM, the gateway's address", "234150000000001", "gateway", kTestImsi, Gateway::kLogoffPath},
    };
    for (const auto& c : cases) {
        NimbusTestBench bench;
        bench.gateway.registerPair(kTestImsi, kTestMac);
        // Stands for an earlier run that remembered its SIM.
        if (c.stored) bench.defaults.set(kHarbourzoneLastDeviceImsiKey.toStdString(), *c.stored);
        if (c.storedLogoff)
            bench.defaults.set(kHarbourzoneLastLogoffUrlKey.toStdString(),
                               bench.gateway.logoffUrl().toString().toStdString());
        std::unique_ptr<NimbusManager> manager = bench.makeManager();
        EXPECT_TRUE(blockingLogin(*manager, c.imsi).loggedIn) << c.what;
        // Both addresses are added up, so a log-off sent to the wrong one, or to both, is caught
        // and not only a missing one.
        const int logoffs = bench.gateway.server().requestCount(Gateway::kLogoffPath) +
                            bench.gateway.server().requestCount(Gateway::kDefaultLogoffPath);
        ASSERT_EQ(logoffs, c.logoffPath ? 1 : 0) << c.what;
        if (c.logoffPath) {
            EXPECT_EQ(bench.gateway.server().requestCount(c.logoffPath), 1) << c.what;
            for (const auto& request : bench.gateway.server().requests()) {
                if (request.path != c.logoffPath) continue;
                // The IMSI is that of the SIM being logged off, not of the one logging in; the
                // password is the same for both, as it comes from the device's MAC.
                EXPECT_EQ(request.body, "UserName=234150000000001&Password=001122AABBCC") << c.what;
                EXPECT_EQ(request.header("User-Agent"), QByteArray("Kyra-CM-Phase2")) << c.what;
            }
        }
        // Whatever was stored before, the SIM that has just logged in is the one remembered:
        // 234150000000001 gives way to the test's IMSI.
        EXPECT_EQ(storedImsi(bench), kTestImsi.toStdString()) << c.what;
    }
}

// The IMSI and the MAC go only to https addresses of the partner's hosts,
// with the certificate verified: any other access point of the name gets
// nothing and the user reads why.
TEST(NimbusSyncLoginTest, NothingIsSentOutsideThePartnersSecureHosts) {
    // Issued by the authority the bench trusts, but for another name: the chain verifies, so only
    // the check of the host name can refuse it.
    const auto other = pn::testing::issueFromLoopbackAuthority({QStringLiteral("gateway.example")});
    const struct {
        const char* what;
        std::function<void(NimbusTestBench&, NimbusSettings&)> setUp;
        // False where the address is the partner's and the connection is what fails: that case
        // ends without the message about a foreign hotspot.
        bool notPartnerError;
        int partnerLogins = 0;  // logins posted to the partner's own address before the fault showed
    } cases[] = {
        {"a login address on another host",
         [](NimbusTestBench& b, NimbusSettings&) { b.gateway.setLoginHost(QStringLiteral("localhost")); }, true},
        {"a login address over plain http", [](NimbusTestBench& b, NimbusSettings&) { b.gateway.setSecure(false); },
         true},
        {"a certificate for another name",
         [&other](NimbusTestBench& b, NimbusSettings&) {
             b.gateway.server().setServerCertificate(other.certificate, other.key);
         },
         false},
        {"a registration address on another host",
         [](NimbusTestBench& b, NimbusSettings&) { b.gateway.setRegistrationHost(QStringLiteral("localhost")); },
         true, 1},
        {"no partner named", [](NimbusTestBench&, NimbusSettings& s) { s.partnerHostSuffixes.clear(); }, true},
        {"a login moved off the partner's hosts with its form",
         [](NimbusTestBench& b, NimbusSettings&) {
             // The port and path stay those of the loopback server, so a form that did follow the
             // 307 could arrive there and be counted.
             QUrl elsewhere = b.gateway.server().httpsUrl(QString::fromLatin1(Gateway::kMovedLoginPath));
             elsewhere.setHost(QStringLiteral("localhost"));
             b.gateway.server().route("POST", Gateway::kLoginPath, Route::redirect(elsewhere.toEncoded(), 307));
         },
         true, 1},
    };
    for (const auto& c : cases) {
        NimbusTestBench bench;
        NimbusSettings settings = bench.settings();
        c.setUp(bench, settings);
        std::unique_ptr<NimbusManager> manager = bench.makeManager(settings);
        const BlockingRun run = blockingLogin(*manager, kTestImsi);
        EXPECT_FALSE(run.loggedIn) << c.what;
        // Counts the bodies that hold the IMSI whatever their path, so credentials posted to an
        // address nobody thought of are found too.
        int credentialsSent = 0;
        for (const auto& request : bench.gateway.server().requests())
            if (request.body.contains(kTestImsi.toLatin1())) ++credentialsSent;
        // The registration case shows the meaning of the 1: the login at the partner's own address
        // is sent and refused, then the registration address turns out to be on another host and
        // gets nothing.
        EXPECT_EQ(credentialsSent, c.partnerLogins) << c.what;
        EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kLoginPath), c.partnerLogins) << c.what;
        EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kRegistrationPath), 0) << c.what;
        EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kMovedLoginPath), 0) << c.what;
        // Only a refused address is explained to the user by this code and title; a failed
        // handshake is not checked for an error here.
        if (c.notPartnerError) {
            EXPECT_EQ(run.error.code, kNimbusNotPartnerErrorCode) << c.what;
            EXPECT_EQ(run.error.localizedDescription(), QStringLiteral("Not the Partner's Hotspot")) << c.what;
        }
        EXPECT_FALSE(storedImsi(bench)) << c.what;
    }
}

// A pending login is asked about again only within the login's wait, and a
// refusal it ends in leads to the registration as a direct one does.
TEST(NimbusSyncLoginTest, APendingLoginIsDecidedAtItsResultsWithinTheWait) {
    {
        // First the delay that cannot fit. The pair is registered, so asking for the results would
        // have ended in success.
        NimbusTestBench bench;
        bench.gateway.registerPair(kTestImsi, kTestMac);
        bench.gateway.setLogin(Gateway::Login::Pending);
        bench.gateway.setPendingDelay(600);  // longer than the login's wait
        std::unique_ptr<NimbusManager> manager = bench.makeManager();
        const auto started = std::chrono::steady_clock::now();
        const BlockingRun run = blockingLogin(*manager, kTestImsi);
        // The login must see at once that 600 seconds are more than it has, and not sit out its
        // wait first.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
        EXPECT_FALSE(run.loggedIn);
        EXPECT_TRUE(run.error.domain.isEmpty());
        // Neither the results nor a registration are asked for: a login left undecided is not a
        // refusal, and only a refusal leads to the registration.
        EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kResultsPath), 0);
        EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kRegistrationPath), 0);
    }
    {
        // Now the pair is unknown. The first login is pending and its results refuse it, the
        // registration follows, and the second login is accepted: two logins and one registration.
        NimbusTestBench bench;
        bench.gateway.setLogin(Gateway::Login::Pending);
        std::unique_ptr<NimbusManager> manager = bench.makeManager();
        const BlockingRun run = blockingLogin(*manager, kTestImsi);
        EXPECT_TRUE(run.loggedIn);
        EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kRegistrationPath), 1);
        EXPECT_EQ(bench.gateway.server().requestCount(Gateway::kLoginPath), 2);
    }
}

}  // namespace
}  // namespace pn::hotspots
