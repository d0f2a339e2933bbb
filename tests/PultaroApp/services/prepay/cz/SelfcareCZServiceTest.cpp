// The self-care service: the operator's access point names it accepts, and a
// press that opens the address (through a launch request) only over one of
// them, else presents error 91 and opens nothing.
#include <gtest/gtest.h>

#include "PultaroApp/services/prepay/cz/KVSelfcareCZService.h"
#include "tests/PultaroApp/services/launchers/LaunchRequestBench.h"

namespace {

// Two kinds of match are shown: short names that must fit whole, and the beginning "internet."
// with anything or nothing after it. So "gointernet.open.s" passes and "gointernet.open.s2" does
// not. Capitals and blanks are not evened out beforehand.
TEST(SelfcareCZService, AcceptsTheOperatorsAccessPointNames) {
    const struct {
        // Optional because there may be no access point name at all. That and a null string are
        // both refused.
        std::optional<QString> apn;
        bool valid;
    } cases[] = {
        {QStringLiteral("internet"), true},
        {QStringLiteral("gointernet"), true},
        {QStringLiteral("gointernet.open"), true},
        {QStringLiteral("gointernet.s"), true},
        {QStringLiteral("gointernet.open.s"), true},
        {QStringLiteral("wap"), true},
        {QStringLiteral("gowap"), true},
        {QStringLiteral("internet.t-mobile.cz"), true},
        {QStringLiteral("internet."), true},
        {QStringLiteral("Internet"), false},  // case matters
        {QStringLiteral("GOWAP"), false},
        {QStringLiteral("Internet.operator.cz"), false},
        {QStringLiteral("internetx"), false},
        {QStringLiteral("myinternet.cz"), false},
        {QStringLiteral("gointernet.open.s2"), false},
        {QStringLiteral(" internet"), false},
        {QString(), false},
        {std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KVSelfcareCZService::isValidAPN(c.apn), c.valid) << c.apn.value_or(QStringLiteral("<none>")).toStdString();
}

// The access point name is read through a function, so a test sets apn before it runs the service.
// Errors are collected, not shown.
class SelfcareCZ : public testing::Test {
  protected:
    // Builds a service that refers to the bench and to this fixture's members, so it must not
    // outlive the test. Without a value in url it has no address to open.
    std::unique_ptr<KVSelfcareCZService> service(const std::optional<QString>& url) {
        auto made = std::make_unique<KVSelfcareCZService>(
            KVSelfcareCZService::Services{bench.serviceContext(), bench.requests, [this] { return apn; },
                                          [this](const Error& error) { errors.push_back(error); }, {}},
            true);
        made->setSelfCareUrlString(url);
        return made;
    }

    LaunchRequestBench bench;
    QString apn;
    std::vector<Error> errors;
};

// The press does not open the address itself. It hands over a launch request carrying the address
// and the service's identifier, and the address opens only when that request is run.
TEST_F(SelfcareCZ, OpensTheAddressOverAnOperatorAccessPoint) {
    apn = QStringLiteral("internet.operator.cz");
    auto selfcare = service(QStringLiteral("https://moje.operator.cz/"));
    EXPECT_EQ(selfcare->uid(), "selfcare");
    selfcare->run();
    PNURLService& request = bench.delegate.only();
    EXPECT_EQ(request.url(), "https://moje.operator.cz/");
    EXPECT_EQ(request.serviceIdentifier(), "selfcare");
    EXPECT_TRUE(request.useDefaultConnection()) << "over the link in use";
    // Plays the part of whoever receives the request. Only after this may the workspace show an
    // opened address.
    request.run();
    ASSERT_EQ(bench.workspace.openedUrls().size(), 1);
    EXPECT_EQ(bench.workspace.openedUrls()[0], QUrl("https://moje.operator.cz/"));
    EXPECT_TRUE(errors.empty());
}

// Each case spoils one thing, the access point name or the address, and keeps the other valid, so
// either fault alone must stop the launch.
TEST_F(SelfcareCZ, AnythingElsePresentsError91AndOpensNothing) {
    const struct {
        const char* apn;
        std::optional<QString> url;
        const char* why;
    } cases[] = {
        {"", QStringLiteral("https://moje.operator.cz/"), "not connected"},
        {"web.other.cz", QStringLiteral("https://moje.operator.cz/"), "another operator's access point"},
        {"Internet", QStringLiteral("https://moje.operator.cz/"), "a listed name in other capitals"},
        {"internet", std::nullopt, "no address"},
        {"internet", QStringLiteral("  "), "a blank address"},
    };
    for (const auto& c : cases) {
        apn = QString::fromLatin1(c.apn);
        errors.clear();
        // The service is a temporary that is gone after this statement, so the error has to be
        // presented within run() itself.
        service(c.url)->run();
        ASSERT_EQ(errors.size(), 1u) << c.why;
        EXPECT_EQ(errors[0].domain, "KOVAErrorDomain");
        EXPECT_EQ(errors[0].code, 91);
        // A missing address gives the same connection texts as a wrong access point, so the user
        // cannot tell the two apart.
        EXPECT_EQ(errors[0].localizedDescription(), "zodazo.selfcare.window.error.connection.title");
        EXPECT_EQ(errors[0].localizedRecoverySuggestion(), "zodazo.selfcare.window.error.connection.text");
        EXPECT_TRUE(bench.delegate.requests.empty()) << c.why;
    }
    // Checked once after the loop: nothing clears the opened addresses in between, so it covers
    // all the cases.
    EXPECT_TRUE(bench.workspace.openedUrls().empty());
}

}  // namespace
