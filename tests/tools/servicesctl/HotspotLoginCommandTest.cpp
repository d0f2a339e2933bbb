// `servicesctl hotspot-login` against the loopback gateway, run on a worker
// as the Wi-Fi device runs the route while this thread serves the gateway:
// each step is printed, the IMSI never whole, and the exit status tells.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "HotspotLoginCommand.h"
#include "support/LoopbackWisprGateway.h"
#include "support/ThrowAwayCertificates.h"

namespace {

using Gateway = pn::testing::LoopbackWisprGateway;

// The fixture passes this value to the command, registers it on the gateway, and searches the
// output for it as a whole.
constexpr char kImsi[] = "234150123456789";

// A Qt application for the test when none exists, made before the gateway.
std::unique_ptr<QCoreApplication> applicationForTest() {
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so all
    // three are static rather than locals of this call.
    static int argc = 1;
    static char name[] = "servicesctl";
    static char* argv[] = {name, nullptr};
    // Null here means the instance belongs to someone else: the fixture then owns none and
    // destroys none.
    if (QCoreApplication::instance() != nullptr) return nullptr;
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Each test gets its own folder, gateway and output buffers. Members are built in the order
// declared and destroyed in reverse, so the application exists before the gateway and outlives it.
class HotspotLoginCommandTest : public testing::Test {
  protected:
    // The members are already built when this body runs, so the folder exists. The file object
    // closes at the end of the constructor, which puts the whole certificate on disk before a run
    // reads it.
    HotspotLoginCommandTest() {
        QFile authority(folder_.filePath(QStringLiteral("loopback-ca.pem")));
        EXPECT_TRUE(authority.open(QIODevice::WriteOnly));
        authority.write(pn::testing::loopbackAuthority().toPem());
    }

    // The order of the pairs matters: tests replace the landing address at index 1 and cut the
    // list by position. The first six entries end after the MAC address, the first eight after the
    // partner.
    QStringList arguments() const {
        return {QStringLiteral("--landing"), gateway_.landingUrl().toString(), QStringLiteral("--imsi"),
                QString::fromLatin1(kImsi), QStringLiteral("--mac"), QStringLiteral("00:11:22:aa:bb:cc"),
                QStringLiteral("--partner"), QStringLiteral("127.0.0.1"), QStringLiteral("--ca"),
                folder_.filePath(QStringLiteral("loopback-ca.pem"))};
    }

    // Runs the command on a worker while this thread serves the gateway.
    int run(const QStringList& args) {
        // Tests that call this in a loop would otherwise find the text of an earlier case in the
        // buffers.
        output_.clear();
        errors_.clear();
        // Only this flag is read while the worker runs, so only it is atomic. The status and both
        // buffers are read after the join.
        std::atomic<bool> done{false};
        int status = -1;
        std::thread worker([&] {
            // The streams flush into the buffers when the lambda ends, which is after the flag is
            // set. The output is therefore complete only once the worker has been joined.
            QTextStream out(&output_);
            QTextStream err(&errors_);
            status = runHotspotLogin(args, out, err);
            done = true;
        });
        // The gateway answers from this thread's event loop, so a plain join here would leave the
        // command waiting for replies. The result is checked after the join, because a thread
        // object must not be destroyed while joinable.
        const bool ended = pn::testing::pumpEventsUntil([&] { return done.load(); });
        worker.join();
        EXPECT_TRUE(ended);
        return status;
    }

    std::unique_ptr<QCoreApplication> application_ = applicationForTest();
    QTemporaryDir folder_;
    Gateway gateway_;
    QString output_;
    QString errors_;
};

TEST_F(HotspotLoginCommandTest, PrintsEachStepOfALoginWithARegistration) {
    EXPECT_EQ(run(arguments()), 0) << output_.toStdString() << errors_.toStdString();
    // The command was given 00:11:22:aa:bb:cc, and the gateway knows the pair without colons and
    // in upper case.
    EXPECT_TRUE(gateway_.isRegistered(QString::fromLatin1(kImsi), QStringLiteral("001122AABBCC")));
    // Each text is only looked for somewhere in the output; their order is not checked.
    for (const char* step : {"fetching the landing page", "logging in at", "login refused: registering at",
                             "registered: logging in again", "result: logged in"}) {
        EXPECT_TRUE(output_.contains(QLatin1String(step))) << step << "\n" << output_.toStdString();
    }
    EXPECT_FALSE(output_.contains(QLatin1String(kImsi)));
}

// Gateways that answer an accepted login with a redirect, the block in its
// body, or decide it over polls whose replies name no results address.
TEST_F(HotspotLoginCommandTest, TheProtocolsOtherAnswersAreALogin) {
    // The last field is the exact number of requests expected at the results path. With one poll
    // left pending, a second has to decide the login, hence 2; the redirects decide it at once,
    // hence 0.
    const struct {
        const char* what;
        std::function<void(Gateway&)> setUp;
        int polls;
    } cases[] = {
        {"accepted in a 302 to the start page",
         [](Gateway& g) { g.setLogin(Gateway::Login::AcceptInRedirectToStartPage); }, 0},
        {"accepted in a 302 to the welcome page",
         [](Gateway& g) { g.setLogin(Gateway::Login::AcceptInRedirectToWelcomePage); }, 0},
        {"polled again without an address",
         [](Gateway& g) {
             g.setLogin(Gateway::Login::Pending);
             g.setPollsPending(1);
         },
         2},
    };
    for (const auto& c : cases) {
        // A gateway for each case starts its request counts at zero. The arguments still name the
        // fixture's gateway, so the landing address is replaced below.
        Gateway gateway;
        // Registering the pair first lets the first login succeed, which is why one login and no
        // registration are expected.
        gateway.registerPair(QString::fromLatin1(kImsi), QStringLiteral("001122AABBCC"));
        c.setUp(gateway);
        QStringList args = arguments();
        args[1] = gateway.landingUrl().toString();
        EXPECT_EQ(run(args), 0) << c.what << "\n" << output_.toStdString() << errors_.toStdString();
        EXPECT_TRUE(output_.contains(QLatin1String("result: logged in"))) << c.what;
        EXPECT_EQ(gateway.server().requestCount(Gateway::kLoginPath), 1) << c.what;
        EXPECT_EQ(gateway.server().requestCount(Gateway::kResultsPath), c.polls) << c.what;
        EXPECT_EQ(gateway.server().requestCount(Gateway::kRegistrationPath), 0) << c.what;
    }
}

TEST_F(HotspotLoginCommandTest, AnotherHostsPortalIsNotLoggedInto) {
    // The partner argument stays 127.0.0.1. The name localhost reaches the same machine but is a
    // different host, and the command must stop before any login request.
    gateway_.setLoginHost(QStringLiteral("localhost"));
    EXPECT_EQ(run(arguments()), 1);
    EXPECT_TRUE(output_.contains(QLatin1String("not the partner's hotspot"))) << output_.toStdString();
    EXPECT_EQ(gateway_.server().requestCount(Gateway::kLoginPath), 0);
}

TEST_F(HotspotLoginCommandTest, UsageErrorsSendNothing) {
    const QStringList complete = arguments();
    // Every case except the empty one is the complete list with one thing wrong, so the status can
    // be put down to that fault. A certificate file that cannot be read counts as a usage error
    // too, not as a failed login.
    const struct {
        const char* what;
        QStringList args;
    } cases[] = {
        {"nothing", {}},
        {"no partner", complete.mid(0, 6)},
        {"an unknown option", complete + QStringList{QStringLiteral("--verbose"), QStringLiteral("1")}},
        {"an option without its value", complete + QStringList{QStringLiteral("--imsi")}},
        {"a landing page that is no web address",
         QStringList{QStringLiteral("--landing"), QStringLiteral("file:///etc/passwd")} + complete.mid(2)},
        {"a certificate file without certificates",
         complete.mid(0, 8) + QStringList{QStringLiteral("--ca"), QStringLiteral("/nonexistent.pem")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), 64) << c.what;
        EXPECT_TRUE(errors_.contains(QLatin1String("usage:"))) << c.what;
    }
    // Checked once after the loop, so a request sent by any of the cases to the fixture's gateway
    // would show.
    EXPECT_TRUE(gateway_.server().requests().empty());
}

}  // namespace
