// The gateway's answers as WISPr 1.0 has them, each run through both routes
// of the login, the blocking one and the login window's: both must reach the
// same end.
#include <gtest/gtest.h>

#include <functional>

#include "NimbusTestBench.h"

namespace pn::hotspots {
namespace {

using Gateway = pn::testing::LoopbackWisprGateway;

enum class LoginRoute { Blocking, Window };

const char* routeName(LoginRoute route) {
    return route == LoginRoute::Blocking ? "blocking route" : "window's route";
}

struct GatewayCase {
    const char* what;
    std::function<void(Gateway&)> setUp;
    bool loggedIn;
    const char* loginPath = Gateway::kLoginPath;  // where the login was posted
    int resultsAsked = 0;
    int registrations = 0;
    bool pairRegistered = true;
};

// Runs the login through `route` on a fresh gateway set up as the case says;
// true when the route ended logged in.
bool logIn(LoginRoute route, NimbusTestBench& bench, const GatewayCase& c) {
    if (c.pairRegistered) bench.gateway.registerPair(kTestImsi, kTestMac);
    c.setUp(bench.gateway);
    std::unique_ptr<NimbusManager> manager = bench.makeManager();
    if (route == LoginRoute::Blocking) return blockingLogin(*manager, kTestImsi).loggedIn;
    return windowRouteLogin(*manager).finalState == kNimbusLoggedIn;
}

TEST(NimbusRoutesTest, BothRoutesReachTheSameEndOnEachOfTheGatewaysAnswers) {
    const GatewayCase cases[] = {
        {"a registered pair", [](Gateway&) {}, true},
        {"a new pair registers, then logs in", [](Gateway&) {}, true, Gateway::kLoginPath, 0, 1, false},
        {"the block only in the landing page's 302 body",
         [](Gateway& g) { g.setLanding(Gateway::Landing::BlockInRedirect); }, true},
        {"a raw & in the login address", [](Gateway& g) { g.setLanding(Gateway::Landing::RawAmpersand); },
         true},
        {"a pending login (201)", [](Gateway& g) { g.setLogin(Gateway::Login::Pending); }, true,
         Gateway::kLoginPath, 1},
        {"a poll answered 140/201 without an address, then 50",
         [](Gateway& g) {
             g.setLogin(Gateway::Login::Pending);
             g.setPollsPending(2);
         },
         true, Gateway::kLoginPath, 3},
        {"pending, the results accepted in a 302 to the welcome page",
         [](Gateway& g) { g.setLogin(Gateway::Login::PendingAcceptInRedirect); }, true, Gateway::kLoginPath,
         1},
        {"a login moved with 307", [](Gateway& g) { g.setLogin(Gateway::Login::Moved307); }, true,
         Gateway::kMovedLoginPath},
        {"accepted in a 302 to the user's plain start page",
         [](Gateway& g) { g.setLogin(Gateway::Login::AcceptInRedirectToStartPage); }, true},
        {"accepted in a 302 to the partner's welcome page",
         [](Gateway& g) { g.setLogin(Gateway::Login::AcceptInRedirectToWelcomePage); }, true},
        {"sent by a 302 to a host that is not the partner's",
         [](Gateway& g) { g.setLogin(Gateway::Login::SentOffPartner); }, false},
        {"refused again after the registration", [](Gateway& g) { g.setLogin(Gateway::Login::RefuseAll); },
         false, Gateway::kLoginPath, 0, 1, false},
    };
    for (const GatewayCase& c : cases) {
        for (const LoginRoute route : {LoginRoute::Blocking, LoginRoute::Window}) {
            SCOPED_TRACE(std::string(c.what) + ", " + routeName(route));
            NimbusTestBench bench;
            EXPECT_EQ(logIn(route, bench, c), c.loggedIn);
            const pn::testing::LoopbackHttpServer& server = bench.gateway.server();
            EXPECT_EQ(server.requestCount(Gateway::kResultsPath), c.resultsAsked);
            EXPECT_EQ(server.requestCount(Gateway::kRegistrationPath), c.registrations);
            // Pages a redirect sends the browser to are not the client's business.
            for (const char* page : {Gateway::kStartPagePath, Gateway::kWelcomePath, Gateway::kElsewherePath})
                EXPECT_EQ(server.requestCount(page), 0) << page;
            // The blocking route remembers the SIM it logged in (the window
            // does so itself before it logs in).
            if (route == LoginRoute::Blocking) {
                EXPECT_EQ(bench.defaults.string(kHarbourzoneLastDeviceImsiKey.toStdString()).has_value(),
                          c.loggedIn);
            }
            // The gateway's log-off address is kept for the next SIM's login.
            if (c.loggedIn) {
                EXPECT_EQ(bench.defaults.string(kHarbourzoneLastLogoffUrlKey.toStdString()),
                          bench.gateway.logoffUrl().toString().toStdString());
            }
            int posted = 0;
            for (const auto& request : server.requests()) {
                if (request.path != c.loginPath) continue;
                ++posted;
                EXPECT_EQ(request.method, "POST");
                EXPECT_EQ(request.body, "UserName=234150123456789&Password=001122AABBCC");
            }
            EXPECT_GE(posted, 1);
        }
    }
}

}  // namespace
}  // namespace pn::hotspots
