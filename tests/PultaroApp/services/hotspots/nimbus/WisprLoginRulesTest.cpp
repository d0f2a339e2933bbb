// What the gateway's answers mean, without a network: each case is a
// conversation, the gateway's replies in turn and what the login does with
// each one.
#include <gtest/gtest.h>

#include <vector>

#include "PultaroApp/services/hotspots/nimbus/WisprLoginRules.h"

namespace pn::hotspots {
namespace {

using Kind = WisprStep::Kind;
using namespace std::chrono_literals;

const QStringList kPartner{QStringLiteral("partner.example")};
// Plain http and outside the partner's hosts, which is accepted for the landing page but not for
// the steps after it.
const char* const kLanding = "http://hotspot.example/";
const char* const kLogin = "https://login.partner.example/wispr/login";
const char* const kResults = "https://login.partner.example/wispr/results";
const char* const kRegistration = "https://register.partner.example/register.php";
// Differs from kRegistration so that a case can tell which of the two addresses was used.
const char* const kBuiltInRegistration = "https://builtin.partner.example/register.php";

// Wraps the fields as a gateway does, inside an HTML comment, so the replies pass through the same
// block reading as real pages.
QByteArray block(const QByteArray& fields) {
    return "<html><!--<WISPAccessGatewayParam><Reply>" + fields +
           "</Reply></WISPAccessGatewayParam>--></html>";
}
// Starts from a QByteArray because two C strings cannot be joined with +. The text goes in
// unescaped, so callers must escape a & or < themselves.
QByteArray field(const char* name, const QByteArray& text) {
    return QByteArray("<") + name + '>' + text + "</" + name + '>';
}
// The location hz-01 does not have the form of a partner's partner, so this page leads on to the
// login.
QByteArray landingBlock(const char* loginUrl = kLogin) {
    return block(field("AccessLocation", "hz-01") + field("LoginURL", loginUrl));
}
QByteArray code(int responseCode) { return field("ResponseCode", QByteArray::number(responseCode)); }

// An error status is still an answer: 404 and 500 pages are built here too, and the rules must
// look at the status themselves.
WisprReply page(const QByteArray& body, int status = 200) {
    return {WisprReply::Kind::Answered, status, body, {}, {}};
}
// The default body holds no block, so such a redirect can only be followed or refused. Pass a
// block as the body to make the redirect an answer in itself. The location may be relative.
WisprReply redirect(const char* location, int status = 302, const QByteArray& body = "moved") {
    return {WisprReply::Kind::Redirected, status, body, QUrl(QString::fromLatin1(location)), {}};
}
WisprReply noAnswer() {
    return {WisprReply::Kind::NotAnswered, 0, {}, {}, QStringLiteral("connection refused")};
}

// One reply of the gateway and the step it leads to; for a request sent,
// where, how, and after what delay.
struct Exchange {
    // The reply and timeLeft are what run() feeds to the rules; the other members are what it
    // expects back.
    WisprReply reply;
    Kind kind;
    WisprStage stage = WisprStage::Landing;
    const char* url = nullptr;
    bool postsForm = false;
    std::chrono::seconds delay{0};
    // Handed to next() as the time the login still has. The default is far longer than the delays
    // used here, so only a case that sets it can run out of time.
    std::chrono::milliseconds timeLeft = 40s;
};

Exchange sends(WisprReply reply, WisprStage stage, const char* url, bool postsForm,
               std::chrono::seconds delay = 0s) {
    return {std::move(reply), Kind::Send, stage, url, postsForm, delay};
}
// Leaves the request members at their defaults, which is harmless because run() does not compare
// them for a step that sends nothing.
Exchange ends(WisprReply reply, Kind kind) { return {std::move(reply), kind}; }
// The usual opening: the landing page names kLogin, and the next request posts the form there.
Exchange toLogin() { return sends(page(landingBlock()), WisprStage::Login, kLogin, true); }

struct Conversation {
    const char* what;
    std::vector<Exchange> exchanges;
    // The registration address to fall back on when a refusal names none; empty means there is no
    // such address.
    std::optional<QUrl> fallbackRegistration = std::nullopt;
};

// Plays one conversation against a single WisprLoginRules, since what a reply means depends on the
// replies before it. A failed ASSERT returns from this function only, so the caller's other
// conversations still run.
void run(const Conversation& c) {
    SCOPED_TRACE(c.what);
    WisprLoginRules rules(kPartner, c.fallbackRegistration);
    const WisprStep first = rules.landing(QUrl(QString::fromLatin1(kLanding)));
    ASSERT_EQ(first.kind, Kind::Send);
    EXPECT_TRUE(first.request.plainHttpAllowed());
    for (size_t i = 0; i < c.exchanges.size(); ++i) {
        SCOPED_TRACE("reply " + std::to_string(i + 1));
        const Exchange& e = c.exchanges[i];
        const WisprStep step = rules.next(e.reply, e.timeLeft);
        // Stops at a step of the wrong kind, because the later replies would then answer requests
        // that were never made. The step's note is printed to explain the choice.
        ASSERT_EQ(step.kind, e.kind) << qPrintable(step.note);
        // A final step has no request to compare, and its url here is null.
        if (e.kind != Kind::Send) continue;
        EXPECT_EQ(step.request.stage, e.stage);
        EXPECT_EQ(step.request.url, QUrl(QString::fromLatin1(e.url)));
        EXPECT_EQ(step.request.postsForm, e.postsForm);
        EXPECT_EQ(step.request.delay, e.delay);
    }
}

TEST(WisprLoginRulesTest, APendingLoginIsPolledAtTheAddressItWasGiven) {
    // The first pending answer carries the address to poll and a delay of 3 s. The later one has
    // no address and a delay of 2 s, so the rules must remember kResults yet take each delay
    // afresh.
    const QByteArray pending = block(code(201) + field("LoginResultsURL", kResults) + field("Delay", "3"));
    // WISPr 1.0's poll reply: MessageType 140, a code and a delay, no address.
    const QByteArray stillDeciding = block(field("MessageType", "140") + code(201) + field("Delay", "2"));
    // In the row with 3000ms left, the delay of 3 s uses up exactly all the time, and that already
    // fails: a poll needs time left after its delay. A refusal at the results leads to
    // registration just as one at the login does.
    const Conversation cases[] = {
        {"polled again without an address, then accepted",
         {toLogin(), sends(page(pending), WisprStage::Results, kResults, false, 3s),
          sends(page(stillDeciding), WisprStage::Results, kResults, false, 2s),
          ends(page(block(field("MessageType", "140") + code(50))), Kind::LoggedIn)}},
        {"a pending login that names no results address",
         {toLogin(), ends(page(block(code(201) + field("Delay", "1"))), Kind::Failed)}},
        {"results outside the partner's hosts",
         {toLogin(), ends(page(block(code(201) + field("LoginResultsURL", "https://results.other.example/"))),
                          Kind::NotPartner)}},
        {"a delay that ends after the login's wait",
         {toLogin(), {page(pending), Kind::Failed, WisprStage::Landing, nullptr, false, 0s, 3000ms}}},
        {"refused at the results: registering",
         {toLogin(), sends(page(pending), WisprStage::Results, kResults, false, 3s),
          sends(page(block(code(100) + field("ReplyMessage", kRegistration))), WisprStage::Registration,
                kRegistration, true)}},
    };
    for (const Conversation& c : cases) run(c);

    // A gateway that never decides is given up.
    Conversation endless{"still deciding after every poll", {toLogin()}};
    // The first round answers the login itself and the others answer polls, so kMaxResultPolls
    // rounds send that many polls. With a limit of 3, the pending answer and two further ones
    // would each lead to a poll.
    for (int poll = 0; poll < kMaxResultPolls; ++poll)
        endless.exchanges.push_back(sends(page(poll == 0 ? pending : stillDeciding), WisprStage::Results,
                                          kResults, false, poll == 0 ? 3s : 2s));
    // The answer to the last permitted poll is still undecided, so it must end the login instead
    // of sending another request.
    endless.exchanges.push_back(ends(page(stillDeciding), Kind::Failed));
    run(endless);
}

TEST(WisprLoginRulesTest, RedirectsAreReadFirstAndFollowedOnlyOverThePartnersHosts) {
    const QByteArray accepted = block(code(50) + field("LogoffURL", "https://login.partner.example/logoff"));
    // A block in the body wins over the Location: the first row goes to kLogin, not to
    // portal.example. Without one, a 302 is followed without the form, while 307 keeps it. Leaving
    // the partner's hosts gives Failed after a 302 but NotPartner after a 308, and going from
    // https to http fails even on a partner's host.
    const Conversation cases[] = {
        {"the landing page's block in its 302 body",
         {sends(redirect("http://portal.example/", 302, landingBlock()), WisprStage::Login, kLogin, true)}},
        {"the landing page sent on to a plain page elsewhere, then its block",
         {sends(redirect("http://portal.example/start"), WisprStage::Landing, "http://portal.example/start",
                false),
          toLogin()}},
        {"a login accepted in a 302 to anywhere",
         {toLogin(), ends(redirect("http://start.example/", 302, accepted), Kind::LoggedIn)}},
        {"a login sent on by a 302 to another host",
         {toLogin(), ends(redirect("https://welcome.other.example/accepted"), Kind::Failed)}},
        {"a login sent on by a 302 to the partner's page, read as the login's answer",
         {toLogin(),
          sends(redirect("https://www.partner.example/welcome"), WisprStage::Login,
                "https://www.partner.example/welcome", false),
          ends(page(accepted), Kind::LoggedIn)}},
        {"a login moved with 307 keeps its form",
         {toLogin(), sends(redirect("/wispr/moved", 307), WisprStage::Login,
                           "https://login.partner.example/wispr/moved", true)}},
        {"a login moved with 308 to another host",
         {toLogin(), ends(redirect("https://other.example/", 308), Kind::NotPartner)}},
        {"from a secure page to a plain one",
         {toLogin(), ends(redirect("http://login.partner.example/wispr/login", 307), Kind::Failed)}},
        {"a landing page that names a login address elsewhere",
         {ends(page(landingBlock("https://login.other.example/")), Kind::NotPartner)}},
    };
    for (const Conversation& c : cases) run(c);

    // A loop is given up after a few hops.
    Conversation loop{"a redirect loop", {toLogin()}};
    // Each hop leads back to the same address with the form kept, so nothing but the hop count can
    // end it. Exactly kMaxNimbusRedirects hops are followed and the next one fails.
    for (int hop = 0; hop < kMaxNimbusRedirects; ++hop)
        loop.exchanges.push_back(sends(redirect(kLogin, 307), WisprStage::Login, kLogin, true));
    loop.exchanges.push_back(ends(redirect(kLogin, 307), Kind::Failed));
    run(loop);
}

TEST(WisprLoginRulesTest, TheLandingPageSaysWhetherALoginIsNeeded) {
    // The order of the checks shows in two rows: owfch123 ends the login although a login address
    // is given, and the 404 page fails although its block would otherwise lead to the login.
    const Conversation cases[] = {
        {"no block", {ends(page("<html>Welcome</html>"), Kind::NoLoginNeeded)}},
        {"no login address", {ends(page(block(field("AccessLocation", "hz-01"))), Kind::NoLoginNeeded)}},
        {"a partner's partner",
         {ends(page(block(field("AccessLocation", "owfch123") + field("LoginURL", kLogin))),
               Kind::PartnersPartner)}},
        {"an error status", {ends(page(landingBlock(), 404), Kind::Failed)}},
        {"no answer", {ends(noAnswer(), Kind::Failed)}},
    };
    for (const Conversation& c : cases) run(c);
}

TEST(WisprLoginRulesTest, ARefusedPairRegistersAndLogsInOnce) {
    // Code 100 with an address in ReplyMessage: the refusal that sends the login to register the
    // pair.
    const WisprReply refused = page(block(code(100) + field("ReplyMessage", kRegistration)));
    const Exchange toRegistration = sends(refused, WisprStage::Registration, kRegistration, true);
    // Only the exact body 00 leads back to the login form; 00 with a line break is a refusal. An
    // empty body, no answer or a 302 to a page counts as unanswered, which is kept apart from
    // refused. A second refusal after registering ends as Failed, so the login cannot circle
    // between the two addresses.
    const Conversation cases[] = {
        {"registered, then accepted",
         {toLogin(), toRegistration, sends(page("00"), WisprStage::Login, kLogin, true),
          ends(page(block(code(50))), Kind::LoggedIn)}},
        {"registered, then refused again",
         {toLogin(), toRegistration, sends(page("00"), WisprStage::Login, kLogin, true),
          ends(refused, Kind::Failed)}},
        {"the whole answer must be 00",
         {toLogin(), toRegistration, ends(page("00\n"), Kind::RegistrationRefused)}},
        {"an error page",
         {toLogin(), toRegistration, ends(page("<html>Unavailable</html>", 500), Kind::RegistrationRefused)}},
        {"an empty answer", {toLogin(), toRegistration, ends(page(""), Kind::RegistrationUnanswered)}},
        {"no answer", {toLogin(), toRegistration, ends(noAnswer(), Kind::RegistrationUnanswered)}},
        {"sent to a page",
         {toLogin(), toRegistration,
          ends(redirect("https://register.partner.example/welcome"), Kind::RegistrationUnanswered)}},
        {"moved with 307 over the partner's hosts",
         {toLogin(), toRegistration,
          sends(redirect("https://register2.partner.example/", 307), WisprStage::Registration,
                "https://register2.partner.example/", true)}},
        {"a registration address elsewhere",
         {toLogin(), ends(page(block(code(100) + field("ReplyMessage", "https://register.other.example/"))),
                          Kind::NotPartner)}},
        {"no registration address and no built-in one",
         {toLogin(), ends(page(block(code(100))), Kind::Failed)}},
        {"no registration address: the built-in one",
         {toLogin(), sends(page(block(code(100))), WisprStage::Registration, kBuiltInRegistration, true)},
         QUrl(QString::fromLatin1(kBuiltInRegistration))},
    };
    for (const Conversation& c : cases) run(c);

    // The blocking route tells a refusal after the registration to the user.
    WisprLoginRules rules(kPartner, std::nullopt);
    // The calls must follow the conversation's order, as next() reads a reply in the light of the
    // request before it. The steps returned are not needed here.
    rules.landing(QUrl(QString::fromLatin1(kLanding)));
    rules.next(page(landingBlock()), 40s);
    // Being sent to the login is not enough; the flag turns true only once the registration has
    // been answered with 00.
    EXPECT_FALSE(rules.registered());
    rules.next(refused, 40s);
    rules.next(page("00"), 40s);
    EXPECT_TRUE(rules.registered());
    // The address the landing page gave is still held after the registration, which is what allows
    // the second login.
    EXPECT_EQ(rules.loginUrlText(), QString::fromLatin1(kLogin));
}

// The log-off address comes with a login's answer, whatever its code.
TEST(WisprLoginRulesTest, ALoginsAnswerCarriesItsLogoffAddress) {
    const QByteArray logoff = field("LogoffURL", "https://login.partner.example/logoff");
    // Code 50 accepts and code 100 refuses. The refusal names no registration address and there is
    // no fallback, so that login has nowhere to go, yet its step must still carry the log-off
    // address.
    for (const QByteArray& answer : {block(code(50) + logoff), block(code(100) + logoff)}) {
        // Fresh rules for each answer, since the first answer would otherwise have moved the
        // conversation past the login.
        WisprLoginRules rules(kPartner, std::nullopt);
        rules.landing(QUrl(QString::fromLatin1(kLanding)));
        rules.next(page(landingBlock()), 40s);
        const WisprStep step = rules.next(page(answer), 40s);
        EXPECT_EQ(step.logoffUrl, QUrl(QStringLiteral("https://login.partner.example/logoff")));
    }
}

}  // namespace
}  // namespace pn::hotspots
