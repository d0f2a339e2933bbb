// The application update check against a loopback web server: which release
// is offered (newer than the last one answered or than the build, the first
// item only, complete items only), what each answer stores, and the fetches
// that end with nothing shown and nothing stored: an error status, a server
// slower than the time-out, a body past the bound, a dropped connection, a
// feed that is not one, a certificate nobody trusts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QNetworkAccessManager>
#include <functional>
#include <memory>

#include "PultaroApp/connection/session/KVDataSessionNotifications.h"
#include "PultaroApp/services/news/PNUpdatesController.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "logcore/LCLog.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "fakes/AllowLoopbackHttp.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtWarnings.h"
#include "support/ThrowAwayCertificates.h"
#include "tests/logcore/LogTestSupport.h"

namespace {

using pn::news::UpdateAnswer;
using pn::testing::HttpReply;
using pn::testing::LoopbackHttpServer;
using pn::testing::pumpEventsUntil;
using pn::testing::Route;

struct Asked {
    QString title;
    QString message;
};

// Stands in for the dialog and records each question. By default it answers before
// askAboutRelease() returns, so the answer is handled inside the check; with answerLater it keeps
// the callback and the check ends unanswered.
class ScriptedAlert final : public pn::news::UpdateAlert {
  public:
    void askAboutRelease(const QString& title, const QString& message, Answered answered) override {
        // Recorded before either path, so a question that is never answered is counted too.
        asked.push_back({title, message});
        if (answerLater) {
            later = std::move(answered);
            return;
        }
        // Runs while the question is open and before the answer, so a test can look at the
        // controller's state at that moment.
        if (whileAsked) whileAsked();
        answered(answer);
    }
    // Cancel changes nothing in the stored settings, so a test that sets no answer can look at the
    // offer alone.
    UpdateAnswer answer = UpdateAnswer::Cancel;
    std::function<void()> whileAsked;  // the user reading the alert
    std::vector<Asked> asked;
    // The alert waiting for another dialog: the answer comes when the test gives it.
    bool answerLater = false;
    // Holds the last callback put off, and a second question replaces it. It can outlive the
    // controller that passed it in, which one test relies on.
    Answered later;
};

// The defaults make a complete release dated 1 June 2026, later than the build date of 1 March
// 2026 given by makeController(). Release{} is therefore offered unless a test stores a later
// date.
struct Release {
    QByteArray title = "Version 3.2";
    QByteArray description = "Faster connections.";
    QByteArray link = "https://www.example.com/downloads/3.2";
    QByteArray pubDate = "Mon, 01 Jun 2026 10:00:00 GMT";
};

// An empty field leaves its element out altogether, which is how the cases of incomplete items are
// made. Values are put in without escaping, so they must already be valid XML text: a bare "&" or
// "<" would change the feed.
QByteArray feedOf(const std::vector<Release>& releases) {
    QByteArray xml = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Releases</title>";
    for (const Release& r : releases) {
        xml += "<item>";
        if (!r.title.isEmpty()) xml += "<title>" + r.title + "</title>";
        if (!r.description.isEmpty()) xml += "<description>" + r.description + "</description>";
        if (!r.link.isEmpty()) xml += "<link>" + r.link + "</link>";
        if (!r.pubDate.isEmpty()) xml += "<pubDate>" + r.pubDate + "</pubDate>";
        xml += "</item>";
    }
    return xml + "</channel></rss>";
}

QDateTime utc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC(); }

// Goes through whole seconds since the epoch, so a date written here compares equal to one that
// was read from a feed, which has no fractions either.
plist::Date plistDate(const char* iso) { return plist::Date(std::chrono::seconds(utc(iso).toSecsSinceEpoch())); }

const char* const kFeedPath = "/downloads/apps/mac/rss.xml";

// The network needs the application before the server and the client are made.
struct WithApplication {
    WithApplication() {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so all
        // three must outlast this constructor; hence static.
        static int argc = 1;
        static char name[] = "news";
        static char* argv[] = {name, nullptr};
        // One application serves the whole process: the first fixture makes it, later ones find
        // qApp set, and it is not deleted here.
        if (!qApp) new QApplication(argc, argv);
    }
};

// Base classes are constructed before members, so inheriting WithApplication is what puts the
// application ahead of server_ and network_. As a member it would depend on the order of
// declaration.
class UpdatesControllerTest : public testing::Test, private WithApplication, private pn::testing::AllowLoopbackHttp {
  protected:

    // The build date is fixed at 1 March 2026 so that the cases do not depend on when the tests
    // were built. By default the loopback certificate is trusted; a test of a refused certificate
    // passes another configuration.
    std::unique_ptr<PNUpdatesController> makeController(QSslConfiguration ssl = pn::testing::sslConfigurationTrustingLoopback()) {
        auto controller = std::make_unique<PNUpdatesController>(PNUpdatesController::Services{
            network_, scheduler_, defaults_, center_, workspace_, alert_, utc("2026-03-01T00:00:00Z"),
            server_.url(QString::fromLatin1(kFeedPath)), std::move(ssl)});
        // The connection ends with the controller. Tests hold it in a local variable, which goes
        // before the fixture, so the captured this stays valid while the signal can fire.
        QObject::connect(controller.get(), &PNUpdatesController::checkFinished, [this] { ++finishedChecks_; });
        return controller;
    }

    // Runs one check to its end (real time bounds the I/O only).
    void check(PNUpdatesController& controller) {
        // Compares with the count taken beforehand, so the helper works for a second check in the
        // same test, and also when a check finishes before checkForUpdate() returns. A failed
        // ASSERT here leaves the helper alone, not the test.
        const int before = finishedChecks_;
        controller.checkForUpdate();
        ASSERT_TRUE(pumpEventsUntil([&] { return finishedChecks_ > before; }));
    }

    // Can be called again in one test to publish a new feed at the same address.
    void serve(const std::vector<Release>& releases) {
        server_.route("GET", kFeedPath, Route::reply(HttpReply::text(200, feedOf(releases), "application/rss+xml")));
    }

    // Gives no date both when the key is missing and when its value is of another type.
    std::optional<plist::Date> lastItemDate() const {
        const auto value = defaults_.value("RSSLastItemDate");
        return value ? value->asDate() : std::nullopt;
    }

    LoopbackHttpServer server_;
    QNetworkAccessManager network_;
    platform::FakeScheduler scheduler_;
    // Built from scheduler_, so it must stay declared after it: members are constructed in the
    // order of declaration.
    platform::NotificationCenter center_{scheduler_};
    platform::Defaults defaults_ = platform::Defaults::inMemory();
    platform::RecordingWorkspace workspace_;
    ScriptedAlert alert_;
    int finishedChecks_ = 0;
};

struct OfferCase {
    const char* name;
    std::vector<Release> releases;
    std::optional<const char*> lastAnswered;  // "RSSLastItemDate"; none: the build date counts
    // Stored as "debug.fake.build.date" when given, in place of the build date from
    // makeController().
    std::optional<const char*> fakeBuildDate;
    bool offered;
};

class UpdateOffer : public UpdatesControllerTest, public testing::WithParamInterface<OfferCase> {};

TEST_P(UpdateOffer, OffersOnlyACompleteNewerFirstRelease) {
    const OfferCase& c = GetParam();
    if (c.lastAnswered) defaults_.set("RSSLastItemDate", plistDate(*c.lastAnswered));
    if (c.fakeBuildDate) defaults_.set("debug.fake.build.date", plistDate(*c.fakeBuildDate));
    serve(c.releases);
    auto controller = makeController();
    check(*controller);
    // Asserted, since the lines below read asked[0].
    ASSERT_EQ(alert_.asked.size(), c.offered ? 1u : 0u);
    if (c.offered) {
        EXPECT_EQ(alert_.asked[0].title, QString::fromUtf8(c.releases.front().title));
        EXPECT_EQ(alert_.asked[0].message, QString::fromUtf8(c.releases.front().description));
    }
    // Cancelled or not offered: nothing stored, nothing opened.
    EXPECT_EQ(lastItemDate(), c.lastAnswered ? std::optional(plistDate(*c.lastAnswered)) : std::nullopt);
    EXPECT_TRUE(workspace_.openedUrls().isEmpty());
}

// A release complete but for the given date, so a case that refuses it can blame nothing else.
Release dated(const char* pubDate) {
    Release release;
    release.pubDate = pubDate;
    return release;
}

// Takes a pointer to the member to blank, as in without(&Release::link); feedOf() then writes the
// item without that element.
Release without(QByteArray Release::*field) {
    Release release;
    release.*field = QByteArray();
    return release;
}

// The comparison is strict: a release of 10:00 on 1 June is not offered when 10:00 on 1 June is
// stored. Offsets count, so 10:00 +0200 on 1 April is 08:00 UTC, after the build of 1 March. With
// a fake build date of 1 May that same day is too old. When the first item is of 1 May and 15 May
// is stored, the second item of 1 July is not looked at. A file: link makes a release as unfit as
// having no link.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateOffer,
    testing::Values(
        OfferCase{"NewerThanLastAnswered", {Release{}}, "2026-05-01T00:00:00Z", {}, true},
        OfferCase{"OlderThanLastAnswered", {Release{}}, "2026-07-01T00:00:00Z", {}, false},
        OfferCase{"SameAsLastAnswered", {Release{}}, "2026-06-01T10:00:00Z", {}, false},
        OfferCase{"FirstOlderThoughALaterOneIsNewer",
                  {dated("Fri, 01 May 2026 10:00:00 GMT"), dated("Wed, 01 Jul 2026 10:00:00 GMT")},
                  "2026-05-15T00:00:00Z", {}, false},
        OfferCase{"AfterTheBuildTheFirstTime", {dated("Wed, 01 Apr 2026 10:00:00 +0200")}, {}, {}, true},
        OfferCase{"BeforeTheBuildTheFirstTime", {dated("Sun, 01 Feb 2026 10:00:00 -0500")}, {}, {}, false},
        OfferCase{"FakeBuildDateReplacesTheBuild", {dated("Wed, 01 Apr 2026 10:00:00 GMT")}, {},
                  "2026-05-01T00:00:00Z", false},
        OfferCase{"PercentSignsShownAsWritten",
                  {Release{"50% more", "Now 50% faster: %@ %d %s %1", "https://www.example.com/", "Mon, 01 Jun 2026 10:00:00 GMT"}},
                  {}, {}, true},
        OfferCase{"WithoutLink", {without(&Release::link)}, {}, {}, false},
        OfferCase{"LinkNotOnTheWeb", {Release{"T", "D", "file:///etc/passwd", "Mon, 01 Jun 2026 10:00:00 GMT"}}, {}, {},
                  false},
        OfferCase{"WithoutTitle", {without(&Release::title)}, {}, {}, false},
        OfferCase{"WithoutDescription", {without(&Release::description)}, {}, {}, false},
        OfferCase{"WithoutDate", {without(&Release::pubDate)}, {}, {}, false},
        OfferCase{"UnreadableDate", {dated("sometime in June")}, {}, {}, false},
        OfferCase{"NoItems", {}, {}, {}, false}),
    [](const testing::TestParamInfo<OfferCase>& each) { return std::string(each.param.name); });

TEST_F(UpdatesControllerTest, OpenShowsThePageAndStoresTheDate) {
    serve({Release{}});
    alert_.answer = UpdateAnswer::Open;
    // The answer is in before the alert opens: no time-out runs while the user reads.
    std::size_t timersWhileAsked = 1;
    // The counter starts at 1, so the expected 0 also proves that this hook ran.
    alert_.whileAsked = [&] { timersWhileAsked = scheduler_.pendingCount(); };
    auto controller = makeController();
    check(*controller);
    EXPECT_EQ(timersWhileAsked, 0u);
    ASSERT_EQ(workspace_.openedUrls().size(), 1);
    EXPECT_EQ(workspace_.openedUrls()[0], QUrl(QStringLiteral("https://www.example.com/downloads/3.2")));
    // What is stored is the release's own date and not the time of the answer; the strict
    // comparison then keeps the same release quiet in the second check.
    EXPECT_EQ(lastItemDate(), plistDate("2026-06-01T10:00:00Z"));
    // Answered: the same release is not offered again.
    check(*controller);
    EXPECT_EQ(alert_.asked.size(), 1u);
}

// The alert may wait for a dialog on screen: its answer counts when it comes,
// and is let go when the controller is gone by then.
TEST_F(UpdatesControllerTest, AnAnswerThatComesAfterTheCheckStillCounts) {
    serve({Release{}});
    alert_.answerLater = true;
    auto controller = makeController();
    // The check reports its end although the question is still open, otherwise this call would
    // wait in vain.
    check(*controller);
    ASSERT_TRUE(alert_.later);
    EXPECT_FALSE(lastItemDate());
    alert_.later(UpdateAnswer::Open);
    ASSERT_EQ(workspace_.openedUrls().size(), 1);
    EXPECT_EQ(lastItemDate(), plistDate("2026-06-01T10:00:00Z"));

    // Puts the stored date back before the release of 1 June, so that the second check offers it
    // again and leaves a fresh callback in the alert.
    defaults_.set("RSSLastItemDate", plistDate("2026-05-01T00:00:00Z"));
    check(*controller);
    // The callback is now all that is left. It has to notice that its controller is gone: Ignore
    // would otherwise store 1 June, and the last line expects 1 May unchanged.
    controller.reset();
    alert_.later(UpdateAnswer::Ignore);
    EXPECT_EQ(lastItemDate(), plistDate("2026-05-01T00:00:00Z"));
}

TEST_F(UpdatesControllerTest, IgnoredReleaseStaysQuietUntilANewerOne) {
    serve({Release{}});
    alert_.answer = UpdateAnswer::Ignore;
    auto controller = makeController();
    check(*controller);
    // Ignore stores the date just as Open does; the difference is that no page is opened.
    EXPECT_EQ(lastItemDate(), plistDate("2026-06-01T10:00:00Z"));
    EXPECT_TRUE(workspace_.openedUrls().isEmpty());
    check(*controller);
    EXPECT_EQ(alert_.asked.size(), 1u);

    // Dated 7 July, later than the stored 1 June, so the question comes back. The answer is still
    // Ignore, and the stored date moves on with it.
    serve({Release{"Version 3.3", "Fixes.", "https://www.example.com/downloads/3.3", "Tue, 07 Jul 2026 08:00:00 +0000"}});
    check(*controller);
    ASSERT_EQ(alert_.asked.size(), 2u);
    EXPECT_EQ(alert_.asked[1].title, QStringLiteral("Version 3.3"));
    EXPECT_EQ(lastItemDate(), plistDate("2026-07-07T08:00:00Z"));
}

// The alert's default answer is Cancel, which stores no date, so both checks measure the release
// against the build date and ask.
TEST_F(UpdatesControllerTest, CancelledReleaseIsOfferedAgain) {
    serve({Release{}});
    auto controller = makeController();
    check(*controller);
    check(*controller);
    EXPECT_EQ(alert_.asked.size(), 2u);
    EXPECT_FALSE(lastItemDate());
}

TEST_F(UpdatesControllerTest, StoredFeedAddressReplacesTheBuiltInOne) {
    server_.route("GET", "/other/releases.xml", Route::reply(HttpReply::text(200, feedOf({Release{}}))));
    // The query is there on purpose: the route is registered by path alone, and the request must
    // still reach it.
    defaults_.set("RSSUpdateUrl", server_.url(QStringLiteral("/other/releases.xml?zone=latam")).toString().toStdString());
    auto controller = makeController();
    check(*controller);
    EXPECT_EQ(server_.requestCount("/other/releases.xml"), 1);
    EXPECT_EQ(server_.requestCount(kFeedPath), 0);
    EXPECT_EQ(alert_.asked.size(), 1u);
}

// Looks at the constant and fetches nothing. The path must equal the one routed on the loopback
// server, so the other tests ask for the real path.
TEST_F(UpdatesControllerTest, TheBuiltInFeedIsOnTheOperatorsWebServerOverHttps) {
    const QUrl& url = pn::news::kBuiltInUpdateFeedUrl;
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.host(), "www.kyra.co.uk");
    EXPECT_EQ(url.path(), kFeedPath);
}

// A failed fetch is logged with its address, never with the address's query.
TEST_F(UpdatesControllerTest, AFailureIsLoggedWithoutTheQuery) {
    // Logging is shared by the whole process, so it is reset before the recorder is added and
    // again at the end; otherwise the recorder would go on collecting lines from later tests.
    logtest::resetLogging();
    const auto log = std::make_shared<logtest::RecordingLogger>();
    LCLog::addLogger(log);
    server_.route("GET", kFeedPath, Route::text(404, "Not here"));
    defaults_.set("RSSUpdateUrl",
                  server_.url(QString::fromLatin1(kFeedPath) + "?imsi=214071234567890").toString().toStdString());
    auto controller = makeController();
    check(*controller);
    // Waits for queued lines to reach the recorder, without which the counts below could be taken
    // too early.
    LCLog::flushLog();
    EXPECT_EQ(log->countContaining("214071234567890"), 0u);
    // Proves that the failure was logged at all; without it the count of 0 above would also hold
    // for an empty log.
    EXPECT_EQ(log->countContaining("Update check failed"), 1u);
    logtest::resetLogging();
}

TEST_F(UpdatesControllerTest, AConnectionAloneDoesNotCheck) {
    // A release that would be offered is being served, so a check started by mistake would have
    // something to find.
    serve({Release{}});
    auto controller = makeController();
    controller->awakeFromNib();
    // Posted on the main thread, it reaches the controller before post() returns.
    center_.post(PNNetworkControllerConnectedNotification, QStringLiteral("WWAN"));
    // The two checks belong together: one rules out a check under way, the other a check that has
    // already ended.
    EXPECT_FALSE(controller->isChecking());
    EXPECT_EQ(finishedChecks_, 0);
}

struct FailureCase {
    const char* name;
    // A function, so that each route is made when its test runs and not when the cases are
    // registered.
    std::function<Route()> route;
    bool https = false;
};

class UpdateFetchFailure : public UpdatesControllerTest, public testing::WithParamInterface<FailureCase> {};

// Each ends, bounded in time and memory, with no alert and nothing stored.
TEST_P(UpdateFetchFailure, EndsWithNothingShownOrStored) {
    const FailureCase& c = GetParam();
    // Older than the release of 1 June, so a case whose body is a sound feed would raise the alert
    // if its failure were overlooked.
    defaults_.set("RSSLastItemDate", plistDate("2026-01-01T00:00:00Z"));
    server_.route("GET", kFeedPath, c.route());
    if (c.https) defaults_.set("RSSUpdateUrl", server_.httpsUrl(QString::fromLatin1(kFeedPath)).toString().toStdString());
    // Nothing but the system's authorities: the loopback one is not trusted.
    auto controller = makeController(QSslConfiguration::defaultConfiguration());
    controller->checkForUpdate();
    // A held answer never comes: the time-out, in virtual time, ends the check.
    pumpEventsUntil([&] { return finishedChecks_ > 0 || server_.heldCount() > 0; });
    // Applies where the server keeps its answer back. The virtual clock is moved to one tick short
    // of the time-out, where the check must still be running, and then over it, so the exact limit
    // is tested without waiting.
    if (server_.heldCount() > 0) {
        EXPECT_EQ(finishedChecks_, 0);
        scheduler_.advance(PNUpdatesController::kTimeout - platform::Duration{1});
        EXPECT_TRUE(controller->isChecking());
        scheduler_.advance(platform::Duration{1});
    }
    ASSERT_TRUE(pumpEventsUntil([&] { return finishedChecks_ > 0; }));
    EXPECT_TRUE(alert_.asked.empty());
    EXPECT_EQ(lastItemDate(), plistDate("2026-01-01T00:00:00Z"));
    // The flag must be cleared by a failure as well as by a success, or the controller would seem
    // busy for good.
    EXPECT_FALSE(controller->isChecking());
    // A huge body is given up early, not read to its end.
    EXPECT_LT(server_.bytesStreamed(), 64 * 1024 * 1024);
}

// Several cases send a perfectly good feed, so that only the status 404, the delay, the cut
// connection or the certificate can be what stops it. The two huge bodies are 104,857,600 bytes
// each, and the test wants fewer than 67,108,864 sent. The second passes false for the length, so
// the bound must also hold when there is no announced size to refuse by.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateFetchFailure,
    testing::Values(
        FailureCase{"NotFound", [] { return Route::reply(HttpReply::text(404, feedOf({Release{}}))); }},
        FailureCase{"SlowerThanTheTimeOut", [] { return Route::held(HttpReply::text(200, feedOf({Release{}}))); }},
        FailureCase{"HundredMegabyteBody", [] { return Route::hugeBody(100LL * 1024 * 1024); }},
        FailureCase{"HugeBodyOfUnknownLength", [] { return Route::hugeBody(100LL * 1024 * 1024, false); }},
        FailureCase{"DroppedMidBody", [] { return Route::closeMidBody(HttpReply::text(200, feedOf({Release{}}))); }},
        FailureCase{"NotAFeed", [] { return Route::text(200, "<html><body>Mantenimiento</body></html>"); }},
        FailureCase{"NotHttp", [] { return Route::garbage(); }},
        FailureCase{"UntrustedCertificate", [] { return Route::reply(HttpReply::text(200, feedOf({Release{}}))); }, true}),
    [](const testing::TestParamInfo<FailureCase>& each) { return std::string(each.param.name); });

// A reply given up mid-body (the time-out, or the application quitting) is
// closed: reading it again makes Qt warn of a device not open.
TEST_F(UpdatesControllerTest, AReplyGivenUpMidBodyIsNotReadAgain) {
    const struct {
        const char* name;
        // Takes the owning pointer by reference, so that the "quit" case can destroy the
        // controller in the middle of a reply.
        std::function<void(std::unique_ptr<PNUpdatesController>&)> giveUp;
    } cases[] = {
        {"time-out", [this](auto&) { scheduler_.advance(PNUpdatesController::kTimeout); }},
        {"quit", [](auto& controller) { controller.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.route("GET", kFeedPath, Route::pausedMidBody(HttpReply::text(200, feedOf({Release{}}))));
        auto controller = makeController();
        controller->checkForUpdate();
        ASSERT_TRUE(pumpEventsUntil([&] { return server_.heldCount() > 0; }));
        // Started once the body is paused, so that it watches the giving up and what follows, not
        // the fetch before it.
        const pn::testing::QtWarnings warnings;
        c.giveUp(controller);
        // Lets the server go on with the rest of the body, which arrives for a reply that has
        // already been given up. This is the moment at which a second read would happen.
        server_.releaseHeld();
        // Objects passed to deleteLater() are not reliably destroyed by processEvents() when no
        // event loop is running, so their deletion is forced here. Warnings raised by it then
        // still fall inside the watched stretch.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(u'\n').toStdString();
        EXPECT_TRUE(alert_.asked.empty());
    }
}

TEST_F(UpdatesControllerTest, TrustedHttpsFeedIsRead) {
    serve({Release{}});
    // The same kind of address as in the UntrustedCertificate case. What differs is the
    // configuration, which here trusts the loopback certificate, so the two tests together show
    // that trust decides the outcome.
    defaults_.set("RSSUpdateUrl", server_.httpsUrl(QString::fromLatin1(kFeedPath)).toString().toStdString());
    auto controller = makeController();
    check(*controller);
    EXPECT_EQ(alert_.asked.size(), 1u);
    // back() on an empty list is undefined, hence the ASSERT.
    ASSERT_FALSE(server_.requests().empty());
    // Shows that the feed really came over the encrypted connection and not by a plain request to
    // the same server.
    EXPECT_TRUE(server_.requests().back().secure);
}

}  // namespace
