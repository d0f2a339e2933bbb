// The loopback hotspot gateway that the login client's suites talk to: its
// landing page, login, registration (with the challenge checked) and log-off
// answer as the partner operator's do, over HTTP and HTTPS, and each step
// misbehaves on request.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <memory>
#include <optional>

#include "support/LoopbackFetch.h"
#include "support/LoopbackWisprGateway.h"

namespace {

using pn::testing::Fetched;
using pn::testing::LoopbackWisprGateway;
using Gateway = LoopbackWisprGateway;

// The expected hash in the tests below is computed from this number and the MAC, so changing
// either one means replacing that literal and its two altered forms.
constexpr char kImsi[] = "214011234567890";
constexpr char kMac[] = "001122AABBCC";

// The text of a field of the page's block; none when the field is missing.
std::optional<QString> field(const QByteArray& page, const char* name) {
    // The lazy match stops at the first closing tag, and the dot does not cross line breaks, so a
    // value must stand on one line. If a field occurs twice, the first is taken.
    const QRegularExpression pattern(QStringLiteral("<%1>(.*?)</%1>").arg(QLatin1String(name)));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(page));
    // Keeps a missing field apart from an empty one: "<Delay></Delay>" gives an empty string. XML
    // escapes are returned undecoded.
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1);
}

// Holds a gateway with its default settings and a client for it; the helpers take their addresses
// from the gateway, so they follow whatever a test has configured.
class LoopbackWisprGatewayTest : public testing::Test {
  protected:
    LoopbackWisprGatewayTest() {
        // Static because the application object refers to them for its whole life, which is longer
        // than this constructor.
        static int argc = 1;
        static char name[] = "support";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            application_ = std::make_unique<QCoreApplication>(argc, argv);
        gateway_ = std::make_unique<LoopbackWisprGateway>();
        network_ = std::make_unique<QNetworkAccessManager>();
    }

    // Hands back redirects as they are, so tests can check status 302 or 307 and the Location, and
    // ask for the target themselves.
    Fetched get(const QUrl& url) { return pn::testing::fetch(*network_, pn::testing::loopbackRequest(url)); }
    Fetched post(const QUrl& url, const QByteArray& form) {
        QNetworkRequest request = pn::testing::loopbackRequest(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        return pn::testing::fetch(*network_, request, "POST", form);
    }
    // Puts the values in the form without percent-encoding, which holds for the digits and letters
    // used here; a value with "&" or "+" would need it.
    Fetched login(const QString& imsi = kImsi, const QString& mac = kMac) {
        return post(gateway_->loginUrl(), ("UserName=" + imsi + "&Password=" + mac).toLatin1());
    }
    // Takes the challenge as a parameter so that a test can send a wrong one; by default it is the
    // right one for the usual pair.
    Fetched registration(const QByteArray& challenge = Gateway::challenge(kImsi, kMac)) {
        return post(gateway_->registrationUrl(), QByteArray("mac=") + kMac + "&imsi=" + kImsi + "&hi=" + challenge);
    }

    // Destroyed last, after the network manager and the gateway with its server, as it is declared
    // first.
    std::unique_ptr<QCoreApplication> application_;
    std::unique_ptr<LoopbackWisprGateway> gateway_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

TEST_F(LoopbackWisprGatewayTest, TheChallengeIsTheMd5OfImsiMacAndSalt) {
    // A literal rather than a second computation, so a change of the salt, the separators, their
    // order or the letter case shows up here.
    EXPECT_EQ(Gateway::challenge(kImsi, kMac), "e7eb67ec5662c638ea60ee29c5e0797b");
}

TEST_F(LoopbackWisprGatewayTest, TheLandingPageCarriesTheBlockAsConfigured) {
    const struct {
        Gateway::Landing landing;
        bool block;
        bool loginUrl;
    } cases[] = {
        {Gateway::Landing::Block, true, true},
        {Gateway::Landing::BlockWithoutLoginUrl, true, false},
        {Gateway::Landing::NoBlock, false, false},
    };
    gateway_->setAccessLocation(QStringLiteral("owfch123"));
    // The same gateway serves all three cases, which also shows that the landing mode can be
    // switched while it is running.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.landing));
        gateway_->setLanding(c.landing);
        const Fetched page = get(gateway_->landingUrl());
        EXPECT_EQ(page.status, 200);
        EXPECT_EQ(page.body.contains("<WISPAccessGatewayParam>"), c.block);
        EXPECT_EQ(page.body.contains("</WISPAccessGatewayParam>"), c.block);
        // Both sides are optional values, so the missing LoginURL is compared too: it must be
        // absent, not merely empty.
        EXPECT_EQ(field(page.body, "LoginURL"),
                  c.loginUrl ? std::optional(gateway_->loginUrl().toString()) : std::nullopt);
        EXPECT_EQ(field(page.body, "AccessLocation"), c.block ? std::optional(QStringLiteral("owfch123")) : std::nullopt);
    }
    // The gateway is secure by default, yet the landing page keeps its plain address.
    EXPECT_TRUE(gateway_->landingUrl().scheme() == QLatin1String("http"));
}

// Walks one client through the whole exchange: refused, registered, accepted and logged off, first
// over HTTPS and then over HTTP.
TEST_F(LoopbackWisprGatewayTest, AnUnknownPairIsRefusedThenRegisteredThenAccepted) {
    for (const bool secure : {true, false}) {
        SCOPED_TRACE(secure ? "https" : "http");
        // A fresh gateway for each pass, as a pair registered in the first would be accepted at
        // once in the second, and the request log would not start at zero.
        gateway_ = std::make_unique<LoopbackWisprGateway>();
        gateway_->setSecure(secure);
        EXPECT_EQ(gateway_->loginUrl().scheme(), secure ? QLatin1String("https") : QLatin1String("http"));

        const Fetched refused = login();
        EXPECT_EQ(field(refused.body, "ResponseCode"), QStringLiteral("100"));
        // The refusal must lead the client to the address that the next step posts to.
        EXPECT_EQ(field(refused.body, "ReplyMessage"), gateway_->registrationUrl().toString());
        EXPECT_EQ(field(refused.body, "LogoffURL"), std::nullopt);

        // Sent with the right challenge, so it registers the pair that was refused a moment ago;
        // the login after it differs from the first in nothing else.
        EXPECT_EQ(registration().body, "00");
        EXPECT_TRUE(gateway_->isRegistered(kImsi, kMac));

        const Fetched accepted = login();
        EXPECT_EQ(field(accepted.body, "ResponseCode"), QStringLiteral("50"));
        EXPECT_EQ(field(accepted.body, "LogoffURL"), gateway_->logoffUrl().toString());
        // Another pair is still a stranger.
        EXPECT_EQ(field(login(kImsi, QStringLiteral("001122AABBCD")).body, "ResponseCode"), QStringLiteral("100"));

        const Fetched loggedOff = post(gateway_->logoffUrl(), QByteArray("UserName=") + kImsi + "&Password=" + kMac);
        EXPECT_EQ(field(loggedOff.body, "ResponseCode"), QStringLiteral("150"));
        // The built-in log-off address answers for a pair the gateway has never seen, as log-off
        // does not check the form.
        EXPECT_EQ(post(gateway_->defaultLogoffUrl(), "UserName=1&Password=2").status, 200);

        const auto& requests = gateway_->server().requests();
        // Six in order: the refused login, the registration, the accepted login, the other pair's
        // login and the two log-offs. The indexes below depend on that order.
        ASSERT_EQ(requests.size(), 6u);
        EXPECT_EQ(Gateway::formFields(requests[0].body).value(QStringLiteral("UserName")), kImsi);
        EXPECT_EQ(Gateway::formFields(requests[1].body).value(QStringLiteral("hi")),
                  QString::fromLatin1(Gateway::challenge(kImsi, kMac)));
        EXPECT_EQ(requests[1].secure, secure);
    }
}

TEST_F(LoopbackWisprGatewayTest, TheLoginAnswersAsItIsTold) {
    const struct {
        Gateway::Login login;
        const char* code;
        bool replyMessage;
    } cases[] = {
        {Gateway::Login::AcceptAll, "50", false},
        {Gateway::Login::RefuseAll, "100", true},
        {Gateway::Login::RefuseWithoutMessage, "100", false},
    };
    // Needed for the RefuseAll check inside the loop, which must refuse a pair that is registered.
    gateway_->registerPair(kImsi, kMac);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        gateway_->setLogin(c.login);
        // This pair is not registered, so the code 50 for AcceptAll comes from the mode and not
        // from a lookup.
        const Fetched reply = login(QStringLiteral("999"), QStringLiteral("FFFF"));
        EXPECT_EQ(field(reply.body, "ResponseCode"), QString::fromLatin1(c.code));
        // An accepted login has no ReplyMessage either, so two of the three cases expect none, for
        // different reasons.
        EXPECT_EQ(field(reply.body, "ReplyMessage").has_value(), c.replyMessage);
        // Refusing all refuses a registered pair too.
        if (c.login == Gateway::Login::RefuseAll) {
            EXPECT_EQ(field(login().body, "ResponseCode"), QStringLiteral("100"));
        }
    }
}

// The WISPr 1.0 variants: the block in the redirect's body, a raw "&", a
// pending login answered at its results address, a login moved with 307.
TEST_F(LoopbackWisprGatewayTest, TheProtocolsOtherShapesAnswerAsTold) {
    gateway_->setLanding(Gateway::Landing::BlockInRedirect);
    const Fetched moved = get(gateway_->landingUrl());
    EXPECT_EQ(moved.status, 302);
    EXPECT_EQ(moved.location, gateway_->server().url(QString::fromLatin1(Gateway::kPortalPath)).toEncoded());
    // The block is in the body of the 302 itself, so a client that follows the redirect without
    // reading that body loses the login address.
    EXPECT_EQ(field(moved.body, "LoginURL"), gateway_->loginUrl().toString());
    // Fetches the target by hand to show that the portal page has no block of its own.
    EXPECT_FALSE(get(QUrl::fromEncoded(moved.location)).body.contains("WISPAccessGatewayParam"));

    gateway_->setLanding(Gateway::Landing::RawAmpersand);
    // Including the closing tag in the search proves that the raw "&" stands inside the element
    // and that nothing follows the query.
    EXPECT_TRUE(get(gateway_->landingUrl()).body.contains("?session=8a7f&lang=es</LoginURL>"));

    gateway_->setLogin(Gateway::Login::Pending);
    gateway_->setPendingDelay(3);
    // Besides answering 201, this login makes the gateway remember the pair; without it the
    // results address would answer 404.
    const Fetched pending = login();
    EXPECT_EQ(field(pending.body, "ResponseCode"), QStringLiteral("201"));
    EXPECT_EQ(field(pending.body, "Delay"), QStringLiteral("3"));
    const QUrl results(*field(pending.body, "LoginResultsURL"));
    // The pair is not registered yet, so the poll ends in a refusal. The same address is asked
    // again after the registration and then accepts, without a new login.
    EXPECT_EQ(field(get(results).body, "ResponseCode"), QStringLiteral("100"));
    gateway_->registerPair(kImsi, kMac);
    EXPECT_EQ(field(get(results).body, "ResponseCode"), QStringLiteral("50"));

    gateway_->setLogin(Gateway::Login::Moved307);
    const Fetched temporary = login();
    EXPECT_EQ(temporary.status, 307);
    // The HTTPS address is expected because this test leaves the gateway at its secure default.
    EXPECT_EQ(temporary.location, gateway_->server().httpsUrl(QString::fromLatin1(Gateway::kMovedLoginPath)).toEncoded());
    // Repeats the form at the new address, as a client must after a 307. It is accepted because
    // the pair was registered for the poll above.
    EXPECT_EQ(field(post(QUrl::fromEncoded(temporary.location), QByteArray("UserName=") + kImsi + "&Password=" + kMac).body,
                    "ResponseCode"),
              QStringLiteral("50"));

    // Checks the names alone and sends nothing: login and registration can each be given another
    // host.
    gateway_->setLoginHost(QStringLiteral("localhost"));
    gateway_->setRegistrationHost(QStringLiteral("localhost"));
    EXPECT_EQ(gateway_->loginUrl().host(), QStringLiteral("localhost"));
    EXPECT_EQ(gateway_->registrationUrl().host(), QStringLiteral("localhost"));
}

// The cases share one gateway, and none of them may register the pair; a single wrongly accepted
// one would make the cases after it fail as well.
TEST_F(LoopbackWisprGatewayTest, TheRegistrationAnswersAsItIsTold) {
    const struct {
        Gateway::Registration registration;
        QByteArray challenge;
        int status;
        QByteArray body;
        bool registered;
    } cases[] = {
        {Gateway::Registration::CheckChallenge, "e7eb67ec5662c638ea60ee29c5e0797c", 200, "02 challenge refused", false},
        {Gateway::Registration::CheckChallenge, "E7EB67EC5662C638EA60EE29C5E0797B", 200, "02 challenge refused", false},
        {Gateway::Registration::OtherText, Gateway::challenge(kImsi, kMac), 200, "01 refused", false},
        {Gateway::Registration::Redirect, Gateway::challenge(kImsi, kMac), 302, {}, false},
        {Gateway::Registration::ServerError, Gateway::challenge(kImsi, kMac), 500, {}, false},
    };
    // The first challenge differs from the right one in its last digit and the second in letter
    // case. The other modes receive the right challenge, so their refusal comes from the mode.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.challenge.toStdString() + " " + std::to_string(static_cast<int>(c.registration)));
        gateway_->setRegistration(c.registration);
        const Fetched reply = registration(c.challenge);
        EXPECT_EQ(reply.status, c.status);
        // An empty body in the table means that the text is not compared, not that the reply must
        // be empty.
        if (!c.body.isEmpty()) {
            EXPECT_EQ(reply.body, c.body);
        }
        EXPECT_EQ(gateway_->isRegistered(kImsi, kMac), c.registered);
        if (c.registration == Gateway::Registration::Redirect) {
            EXPECT_EQ(reply.location, gateway_->registrationRedirectTarget().toEncoded());
        }
    }
}

TEST_F(LoopbackWisprGatewayTest, AHeldRegistrationAnswersWhenReleased) {
    gateway_->setRegistration(Gateway::Registration::Held);
    QNetworkRequest request = pn::testing::loopbackRequest(gateway_->registrationUrl());
    // The values are arbitrary, since a held registration does not read the form. The request is
    // started without waiting because its answer depends on the release below.
    QNetworkReply* reply = pn::testing::startRequest(*network_, request, "POST", "mac=1&imsi=2&hi=3");
    // Waits until the server holds the reply; releasing earlier would let nothing go, and the
    // request would be held afterwards.
    ASSERT_TRUE(pn::testing::pumpEventsUntil([this] { return gateway_->server().heldCount() == 1; }));
    EXPECT_FALSE(reply->isFinished());
    gateway_->server().releaseHeld();
    EXPECT_EQ(pn::testing::collectReply(reply).body, "00");
}

}  // namespace
