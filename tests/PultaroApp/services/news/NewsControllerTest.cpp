// The news window's model against a loopback web server: the feed fetched
// when asked and after a connection comes up, its items stored by guid with
// unread counts and tab titles, a news link opened in the browser, and an
// update downloaded, checked, put in place and announced. Every fault of the
// feed or of a download ends with a message and changes nothing stored: the
// installed update file and its stored path stay as they were.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <memory>

#include "PultaroApp/connection/session/KVDataSessionNotifications.h"
#include "PultaroApp/services/favourites/KVFavouriteNotifications.h"
#include "PultaroApp/services/hotspots/KVPNHotSpotsNotifications.h"
#include "PultaroApp/services/news/PNNewsController.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtWarnings.h"
#include "support/TempFolder.h"
#include "support/ThrowAwayCertificates.h"

namespace {

using pn::news::NewsEntry;
using pn::testing::HttpReply;
using pn::testing::LoopbackHttpServer;
using pn::testing::pumpEventsUntil;
using pn::testing::Route;

// Runs PNNewsController against a local server, with defaults in memory, a temporary folder and a
// fake scheduler. Two clocks are at work: network traffic moves while Qt events are pumped, but
// delays and time-outs pass only when scheduler_ is advanced. A test serves a feed, refreshes,
// waits until the controller is idle, and reads its rows, the stored values and the alerts. An
// update goes further: it is selected, installed, transferred, and reported only after
// kDownloadEndPause.
class RecordedAlerts final : public UserAlerts {
  public:
    // Answers at once, so no test waits on a dialog. Title and message are joined with " | ", the
    // form the expectations below are written in.
    bool runModalAlert(const QString& title, const QString& message, const QString&,
                       const QString&) override {
        shown << title + " | " + message;
        return true;
    }
    void presentErrorAndTerminate(const Error&) override {}
    QStringList shown;
};

// The texts go in unescaped, so a caller must pass valid XML; one test uses this to put an entity
// in the link. An empty category leaves the element out, which makes the item news.
QByteArray rssItem(const QByteArray& guid, const QByteArray& date, const QByteArray& category,
                   const QByteArray& link) {
    return "<item><title>Title " + guid + "</title><link>" + link + "</link><description>About " + guid +
           "</description><pubDate>" + date + "</pubDate><guid>" + guid + "</guid>" +
           (category.isEmpty() ? QByteArray() : "<category>" + category + "</category>") + "</item>";
}

QByteArray rss(const QByteArray& items) {
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Norvane</title><link>"
           "https://www.norvane.example/</link><description>News</description>" +
           items + "</channel></rss>";
}

// A hotspot list of one country with one hotspot.
QByteArray hotspotList(const QByteArray& country) {
    // Only the country code varies. "mx" is the code make() gives the controller, so a list of any
    // other country is one it must refuse.
    return "<hotspot-list date=\"2011-3-7\"><country code=\"" + country +
           "\" name=\"x\"><state name=\"s\"><city name=\"c\"><hotspot><name>Plaza</name></hotspot></city>"
           "</state></country></hotspot-list>";
}

// Serves both as a good download and as the content of an update installed earlier.
const QByteArray kFavourites =
    "<kova><favorite-list><favorite><name>Portal</name></favorite></favorite-list></kova>";

// The application comes first: the server and the network need it made.
struct WithApplication {
    // argc and argv are static because the application keeps references to them.
    WithApplication() {
        static int argc = 1;
        static char name[] = "news";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            application = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Stays null when an application already existed, which is then left alone.
    std::unique_ptr<QCoreApplication> application;
};

// WithApplication is a base and not a member because bases are built before members and destroyed
// after them, so the application is there for the whole life of the server and the network.
class NewsController : public testing::Test, private WithApplication {
  protected:
    NewsController() { make(); }

    // Builds a new controller on the same defaults and folder, which is how a test restarts the
    // program. What the new one knows of earlier items can only come from what was stored.
    void make() {
        // Dropped before the new one is built; otherwise both would exist for a moment and listen
        // to the same notification center.
        controller_.reset();
        controller_ = std::make_unique<PNNewsController>(PNNewsController::Services{
            defaults_, scheduler_, center_, network_, workspace_, alerts_,
            [](const QString& key) -> QString {
                // The two titles need a pattern with a place for the count. Other keys come back
                // in brackets, which shows in an expected text that it went through the lookup.
                if (key == "window.rss.news.title") return QStringLiteral("News (%@)");
                if (key == "window.rss.updates.title") return QStringLiteral("Updates (%@)");
                return "[" + key + "]";
            },
            [] { return QStringLiteral("Norvane"); }, [this] { return newsUrl_; }, support(), kBuildDate,
            pn::testing::sslConfigurationTrustingLoopback(), [] { return QStringLiteral("mx"); }});
    }

    QString support() const { return QString::fromStdString(folder_.path()); }
    QString installedPath() const { return support() + "/updatefavorite.xml"; }

    // Replaces whatever the address served before, so a test can change the feed between two
    // refreshes.
    void serveFeed(const QByteArray& items) {
        server_.route("GET", "/news.xml",
                      Route::reply(HttpReply::text(200, rss(items), "application/rss+xml")));
    }

    // The feed fetched now, as the refresh button asks.
    void refreshAndWait() {
        // refresh() leaves the start of the fetch to the scheduler, so runPending must come before
        // the wait; without it the fetch would not begin. A failed ASSERT here leaves this helper
        // only, not the test that called it.
        controller_->refresh();
        scheduler_.runPending();
        ASSERT_TRUE(pumpEventsUntil([this] { return !controller_->isRefreshing(); }));
    }

    // The chosen update installed, through the pause before its end.
    void installAndWait() {
        // An installation ends in two steps: the transfer finishes over the network, then the
        // pause has to pass on the fake clock before isInstalling turns false.
        controller_->installSelectedItem();
        ASSERT_TRUE(pumpEventsUntil([this] { return !controller_->isTransferring(); }));
        scheduler_.advance(PNNewsController::kDownloadEndPause);
        ASSERT_FALSE(controller_->isInstalling());
    }

    // A feed offering one favourites update at `path` of the server.
    void offerFavouritesUpdate(const QByteArray& path, const QByteArray& guid = "fav-2") {
        // The date is later than kBuildDate, so the item is taken, and it has to be in the list
        // before it can be selected.
        serveFeed(rssItem(guid, "Wed, 02 Dec 2026 09:00:00 GMT", "update-favorites",
                          server_.httpsUrl(QString::fromLatin1(path)).toEncoded()));
        refreshAndWait();
        controller_->selectUpdate(QString::fromLatin1(guid));
    }

    // An update installed earlier: its file and stored path.
    void installEarlierUpdate() {
        // File and stored path are set together, as a finished installation leaves them. The file
        // is closed before the path is stored, so its content is on disk by then.
        QFile file(installedPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kFavourites);
        file.close();
        defaults_.set(KVRSSFavoriteUpdateFileKey.toStdString(), installedPath().toStdString());
    }

    // A missing file reads as empty, so a comparison with kFavourites fails for a lost file as
    // well as for a changed one.
    QByteArray installedContent() const {
        QFile file(installedPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    int posted(const QString& name) {
        return static_cast<int>(std::count(postedNames_.begin(), postedNames_.end(), name));
    }

    // The starting point while no feed date is stored: items older than this are not taken. One
    // dated 30 Nov 23:00 is an hour too old.
    static inline const QDateTime kBuildDate = QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC);

    // The controller receives the services below it here, so they are declared before it and
    // destroyed after it.
    TempFolder folder_;
    platform::FakeScheduler scheduler_;
    platform::NotificationCenter center_{scheduler_};
    platform::Defaults defaults_ = platform::Defaults::inMemory();
    platform::RecordingWorkspace workspace_;
    RecordedAlerts alerts_;
    LoopbackHttpServer server_;
    QNetworkAccessManager network_;
    // Made from the server's address, so it must follow server_. The controller asks for it
    // through a lambda, which lets a test change the address without calling make() again.
    std::optional<QString> newsUrl_ = server_.httpsUrl(QStringLiteral("/news.xml")).toString();
    std::unique_ptr<PNNewsController> controller_;
    QStringList postedNames_;
    QObject observer_;
    // The value is not used; the initialiser is there to register the observers. It stands last
    // because it needs center_, observer_ and postedNames_, and it still runs before the
    // constructor's body makes the controller.
    bool observing_ = [this] {
        for (const QString& name :
             {KVNewUpdateFavoritoAvailableNotification, KVNewUpdateHotSpotsAvailableNotification})
            center_.addObserver(&observer_, name, {},
                                [this](const platform::Notification& n) { postedNames_ << n.name; });
        return true;
    }();
};

// Of the four items three are taken: two news, as "offers" is not an update category, and one
// update. The fourth is older than kBuildDate.
TEST_F(NewsController, AFetchedFeedFillsBothListsWithUnreadCountsAndSurvivesARestart) {
    serveFeed(
        rssItem("n-1", "Tue, 01 Dec 2026 09:00:00 GMT", "", "https://www.norvane.example/1") +
        rssItem("n-2", "Tue, 01 Dec 2026 10:00:00 GMT", "offers", " /2 ") +
        rssItem("u-1", "Tue, 01 Dec 2026 11:00:00 GMT", "update-connections", "https://d.example/p.xml") +
        rssItem("old", "Mon, 30 Nov 2026 23:00:00 GMT", "", "https://www.norvane.example/old"));
    int arrived = 0;
    QObject::connect(controller_.get(), &PNNewsController::newItemsArrived, [&arrived] { ++arrived; });
    refreshAndWait();

    EXPECT_TRUE(alerts_.shown.isEmpty()) << alerts_.shown.join('\n').toStdString();
    // The signal comes once for the fetch, not once for each of the three items.
    EXPECT_EQ(arrived, 1);
    const std::vector<NewsEntry> news = controller_->newsRows();
    ASSERT_EQ(news.size(), 2u);
    EXPECT_EQ(news[0].guid, "n-1");
    // A relative link is resolved against the channel's.
    EXPECT_EQ(news[1].link, "https://www.norvane.example/2");
    ASSERT_EQ(controller_->updateRows().size(), 1u);
    EXPECT_EQ(controller_->newsTitle(), "News (2)");
    EXPECT_EQ(controller_->updatesTitle(), "Updates (1)");
    EXPECT_EQ(controller_->unreadNews(), 2);
    EXPECT_EQ(controller_->unreadUpdates(), 1);
    EXPECT_EQ(controller_->tab(), pn::news::kNewsTab);  // both hold unread rows: the tab stays

    // Reading the news leaves only unread updates: the updates tab is chosen next time.
    controller_->windowWillShow();
    // Selecting a row reads that row. The other unread one was read when the window was about to
    // show, so the count goes from 2 to 0.
    controller_->selectNews(QStringLiteral("n-2"));
    EXPECT_EQ(controller_->unreadNews(), 0);
    // From here on the counts and the chosen tab come from the stored values.
    make();
    EXPECT_EQ(controller_->unreadNews(), 0);
    EXPECT_EQ(controller_->unreadUpdates(), 1);
    EXPECT_EQ(controller_->tab(), pn::news::kUpdatesTab);
    // The date kept is that of the newest item taken, u-1 at 11:00, and not the time of the fetch.
    EXPECT_EQ(defaults_.value("PNRSSLastUpdateDate")->asDate()->time_since_epoch().count(),
              QDateTime(QDate(2026, 12, 1), QTime(11, 0), Qt::UTC).toSecsSinceEpoch());

    // The same feed again brings nothing new.
    refreshAndWait();
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(controller_->unreadNews(), 0);
}

// Items without guid are known by their link, title and date, and one whose
// date does not read is taken once, dated by its arrival, without moving the
// date of the last feed taken.
TEST_F(NewsController, ItemsWithoutGuidOrDateAreTakenOnce) {
    // Written out by hand because rssItem always adds a guid.
    serveFeed("<item><title>Sin guid</title><link>https://www.norvane.example/a</link>"
              "<pubDate>Tue, 01 Dec 2026 12:00:00 GMT</pubDate></item>"
              "<item><title>Sin fecha</title><link>/b</link><pubDate>pronto</pubDate></item>");
    int arrived = 0;
    QObject::connect(controller_.get(), &PNNewsController::newItemsArrived, [&arrived] { ++arrived; });
    refreshAndWait();
    EXPECT_TRUE(alerts_.shown.isEmpty()) << alerts_.shown.join('\n').toStdString();
    const std::vector<NewsEntry> news = controller_->newsRows();
    ASSERT_EQ(news.size(), 2u);
    QStringList identities;
    for (const NewsEntry& entry : news) identities << entry.guid;
    // The undated item's place depends on when it arrived, so the identities are sorted before
    // they are compared.
    identities.sort();
    // The identity is the resolved link, the title and the date as written, joined by line breaks.
    // An unreadable date such as "pronto" still counts in it, which is how the item is recognised
    // next time although its arrival date would differ.
    const QString undated = QStringLiteral("https://www.norvane.example/b\nSin fecha\npronto");
    EXPECT_EQ(identities,
              (QStringList{"https://www.norvane.example/a\nSin guid\nTue, 01 Dec 2026 12:00:00 GMT", undated}));
    // 12:00 is the date of the item that has one. Had the arrival time been stored, later items
    // with earlier dates could be passed over.
    EXPECT_EQ(defaults_.value("PNRSSLastUpdateDate")->asDate()->time_since_epoch().count(),
              QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());

    // Read, the undated item stays read: the same feed again brings nothing.
    controller_->selectNews(undated);
    // One of the two was read, which gives the repeated fetch below something to keep.
    ASSERT_EQ(controller_->unreadNews(), 1);
    refreshAndWait();
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(controller_->newsRows().size(), 2u);
    EXPECT_EQ(controller_->unreadNews(), 1);
}

// A connection schedules a fetch after kConnectedFetchDelay, but only if checkForNews is set, and
// such a fetch fails without a word to the user.
TEST_F(NewsController, TheFeedIsFetchedAfterAConnectionOnlyWithTheCheckOn) {
    serveFeed(rssItem("n-1", "Tue, 01 Dec 2026 09:00:00 GMT", "", "https://www.norvane.example/1"));
    center_.post(PNNetworkControllerConnectedNotification, QStringLiteral("WWAN"));
    // The whole delay passes, so it is the missing setting and not the waiting that keeps the
    // server from being asked.
    scheduler_.advance(PNNewsController::kConnectedFetchDelay);
    EXPECT_FALSE(controller_->isRefreshing());
    EXPECT_EQ(server_.requestCount("/news.xml"), 0);

    // Set while the controller is running: the setting is read when the connection comes up, not
    // once at the start.
    defaults_.set("checkForNews", true);
    center_.post(PNNetworkControllerConnectedNotification, QStringLiteral("WWAN"));
    // One unit short of the delay nothing may be sent; the unit added below starts the fetch.
    scheduler_.advance(PNNewsController::kConnectedFetchDelay - platform::Duration{1});
    EXPECT_EQ(server_.requestCount("/news.xml"), 0);
    scheduler_.advance(platform::Duration{1});
    // This wait relies on the fetch having started inside advance, as it would otherwise end at
    // once.
    ASSERT_TRUE(pumpEventsUntil([this] { return !controller_->isRefreshing(); }));
    EXPECT_EQ(controller_->newsRows().size(), 1u);
    // Not asked for by the user: no alert even when it fails.
    server_.route("GET", "/news.xml", Route::text(404, "gone"));
    center_.post(PNNetworkControllerConnectedNotification, QStringLiteral("WWAN"));
    scheduler_.advance(PNNewsController::kConnectedFetchDelay);
    ASSERT_TRUE(pumpEventsUntil([this] { return !controller_->isRefreshing(); }));
    // The list covers the test from its start, so neither the good fetch nor the failed one raised
    // an alert. After refresh() the same 404 does raise one.
    EXPECT_TRUE(alerts_.shown.isEmpty());
}

// One controller goes through all the cases, so a bad feed also must not keep the next refresh
// from working.
TEST_F(NewsController, EveryBadFeedEndsWithAMessageAndChangesNothingStored) {
    QByteArray many;
    // Each item is well formed and has its own guid; it is their number that gets the feed
    // refused.
    for (int i = 0; i < 100000; ++i) many += "<item><guid>" + QByteArray::number(i) + "</guid></item>";
    // Three details tell the faults apart: the transfer failed, which includes a 404, a body too
    // large and silence; the body came but was not accepted as a feed; or it was a feed of a kind
    // that is not read, here Atom.
    const char* const network = "[rss.download.failed.network]";
    const char* const notAFeed = "[rss.download.failed.feed]";
    const char* const formatNotRead = "[rss.download.failed.format]";
    // In the entities case each entity is eight of the one before, so "&c;" stands for 64 copies
    // of "&a;". The feed is refused although that is little text. slow marks the case that ends
    // only when the fake clock reaches the time-out.
    const struct {
        const char* name;
        Route route;
        bool slow;
        const char* detail;
    } cases[] = {
        {"not XML", Route::text(200, "<html><body>Portal cautivo"), false, notAFeed},
        {"an Atom feed",
         Route::text(200,
                     "<?xml version=\"1.0\"?><feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Noticias</title>"
                     "<entry><title>Uno</title><id>urn:uuid:1</id>"
                     "<updated>2026-12-02T09:00:00Z</updated></entry></feed>"),
         false, formatNotRead},
        {"100,000 items", Route::text(200, rss(many)), false, notAFeed},
        {"entities that expand",
         Route::text(200,
                     "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaaaaaaaa\">"
                     "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>" +
                         rss(rssItem("x", "Wed, 02 Dec 2026 09:00:00 GMT", "", "&c;"))),
         false, notAFeed},
        {"100 MB body", Route::hugeBody(100 * 1024 * 1024), false, network},
        {"100 MB body of no declared length", Route::hugeBody(100 * 1024 * 1024, false), false, network},
        {"a server that stops mid-body",
         Route::closeMidBody(
             HttpReply::text(200, rss(rssItem("x", "Wed, 02 Dec 2026 09:00:00 GMT", "", "l")))),
         false, network},
        {"404", Route::text(404, "Not here"), false, network},
        {"slow past the time-out", Route::held(HttpReply::text(200, rss(""))), true, network},
    };
    // The address's query never reaches a message.
    newsUrl_ = server_.httpsUrl(QStringLiteral("/news.xml?imsi=214071234567890")).toString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the count of one alert below is this case's own.
        alerts_.shown.clear();
        server_.route("GET", "/news.xml", c.route);
        controller_->refresh();
        scheduler_.runPending();
        if (c.slow) {
            // The clock moves only once the server holds the request, so what runs out is the wait
            // for the reply and not the setting up of the connection.
            ASSERT_TRUE(pumpEventsUntil([this] { return server_.heldCount() == 1; }));
            scheduler_.advance(PNNewsController::kFeedTimeout);
        }
        ASSERT_TRUE(pumpEventsUntil([this] { return !controller_->isRefreshing(); }));
        // One localised detail of the kind; the technical reason only reaches the log.
        ASSERT_EQ(alerts_.shown.size(), 1);
        EXPECT_EQ(alerts_.shown.front(), QString("[rss.download.failed.error] | ") + c.detail);
        // The store began empty, so none of the three keys may exist now. A date stored from a bad
        // feed could make later items look old and be left out.
        EXPECT_FALSE(defaults_.value("rssOldItems"));
        EXPECT_FALSE(defaults_.value("updateOldItems"));
        EXPECT_FALSE(defaults_.value("PNRSSLastUpdateDate"));
        EXPECT_TRUE(controller_->newsRows().empty());
        // Lets the server finish with a reply it still holds.
        server_.releaseHeld();
    }
    // The huge bodies were given up early, not read to their end.
    EXPECT_LT(server_.bytesStreamed(), 2 * 100 * 1024 * 1024);
}

// The feed names the update files that get installed: it never comes over
// plain http.
TEST_F(NewsController, AFeedOverPlainHttpIsNotFetched) {
    // The feed itself is a good one, so only the scheme of its address can be the reason for
    // refusing it.
    serveFeed(rssItem("fav-2", "Wed, 02 Dec 2026 09:00:00 GMT", "update-favorites",
                      server_.httpsUrl(QStringLiteral("/update.xml")).toEncoded()));
    newsUrl_ = server_.url(QStringLiteral("/news.xml")).toString();
    refreshAndWait();
    // It is refused before a connection is made, not after the answer has come.
    EXPECT_EQ(server_.requestCount("/news.xml"), 0);
    ASSERT_EQ(alerts_.shown.size(), 1);
    EXPECT_EQ(alerts_.shown.front(), QString("[rss.download.failed.error] | [rss.download.failed.network]"));
    EXPECT_TRUE(controller_->updateRows().empty());
}

// Follows one installation from selection to notification while a second update waits in the same
// list.
TEST_F(NewsController, AnUpdateIsDownloadedCheckedPutInPlaceAndAnnounced) {
    server_.route("GET", "/updatefavorite.xml", Route::text(200, kFavourites));
    serveFeed(rssItem("fav-2", "Wed, 02 Dec 2026 09:00:00 GMT", "update-favorites",
                      server_.httpsUrl("/updatefavorite.xml").toEncoded()) +
              rssItem("fav-3", "Wed, 02 Dec 2026 10:00:00 GMT", "update-favorites",
                      server_.httpsUrl("/other.xml").toEncoded()));
    refreshAndWait();
    EXPECT_FALSE(controller_->canInstall());  // nothing chosen yet
    controller_->selectUpdate(QStringLiteral("fav-2"));
    EXPECT_TRUE(controller_->canInstall());

    controller_->installSelectedItem();
    // No second installation can be started while one is under way.
    EXPECT_FALSE(controller_->canInstall());
    // Another row chosen while the download runs must not be the one marked installed.
    controller_->selectUpdate(QStringLiteral("fav-3"));
    // The steps of installAndWait are written out here, because the state between the end of the
    // transfer and the end of the pause is checked too.
    ASSERT_TRUE(pumpEventsUntil([this] { return !controller_->isTransferring(); }));
    EXPECT_EQ(posted(KVNewUpdateFavoritoAvailableNotification), 0);  // not before the pause
    scheduler_.advance(PNNewsController::kDownloadEndPause);

    EXPECT_TRUE(alerts_.shown.isEmpty()) << alerts_.shown.join('\n').toStdString();
    // The file has to hold the download byte for byte, and the path stored next must lead to it,
    // since that is where the stored update is found.
    EXPECT_EQ(installedContent(), kFavourites);
    EXPECT_EQ(defaults_.string(KVRSSFavoriteUpdateFileKey.toStdString()), installedPath().toStdString());
    EXPECT_EQ(posted(KVNewUpdateFavoritoAvailableNotification), 1);
    EXPECT_EQ(controller_->updateStatus(), "[rss.update.success.download]");
    // An installed update leaves the list. The row chosen during the download stays there and
    // remains selected, so the installation kept its own note of which item it was working on.
    const std::vector<NewsEntry> left = controller_->updateRows();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().guid, "fav-3");
    EXPECT_EQ(controller_->selectedUpdate(), QStringLiteral("fav-3"));
    // A temporary file left from the download would appear here as a second name.
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{"updatefavorite.xml"});
}

// Quitting mid-body ends the transfer without reading the closed reply (Qt
// would warn of it) and leaves no partial file behind.
TEST_F(NewsController, QuittingMidTransferReadsNothingMore) {
    // The feed goes first, then the download; they are separate transfers, and each has to be
    // ended when the controller is destroyed.
    for (const bool download : {false, true}) {
        SCOPED_TRACE(download ? "download" : "feed");
        // The round before destroyed its controller.
        make();
        if (download) {
            server_.route("GET", "/slow.xml", Route::pausedMidBody(HttpReply::text(200, kFavourites)));
            offerFavouritesUpdate("/slow.xml");
            controller_->installSelectedItem();
        } else {
            server_.route("GET", "/news.xml", Route::pausedMidBody(HttpReply::text(200, rss(""))));
            controller_->refresh();
            scheduler_.runPending();
        }
        // By now the server has stopped in the middle of the body, so the controller is destroyed
        // with the transfer half done.
        ASSERT_TRUE(pumpEventsUntil([this] { return server_.heldCount() > 0; }));
        // The capture starts just before the controller goes, so messages from the setting up do
        // not count.
        const pn::testing::QtWarnings warnings;
        controller_.reset();
        server_.releaseHeld();
        // Runs the deletions put off with deleteLater, so that a warning from them still falls
        // within the capture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(u'\n').toStdString();
        EXPECT_TRUE(folder_.entries().empty());
    }
}

// With nothing installed before, a failed download must leave neither a file nor a stored path,
// which would lead to a file that does not exist.
TEST_F(NewsController, AFailedFirstDownloadStoresNoPath) {
    server_.route("GET", "/broken.xml", Route::closeMidBody(HttpReply::text(200, kFavourites)));
    offerFavouritesUpdate("/broken.xml");
    installAndWait();
    EXPECT_EQ(alerts_.shown.size(), 1);
    EXPECT_FALSE(defaults_.value(KVRSSFavoriteUpdateFileKey.toStdString()));
    EXPECT_TRUE(folder_.entries().empty());
    EXPECT_EQ(posted(KVNewUpdateFavoritoAvailableNotification), 0);
}

// The same faults as for a feed, with an update already installed: the file, its path and the
// offered row must come through each of them.
TEST_F(NewsController, AFailedOrWrongDownloadKeepsTheInstalledUpdate) {
    installEarlierUpdate();
    // The first detail is for a transfer that failed or was refused, the second for a file that
    // arrived whole but did not pass the check of its content.
    const char* const network = "[rss.download.failed.network]";
    const char* const wrongFile = "[rss.download.failed.file]";
    const struct {
        const char* name;
        Route route;
        bool slow;
        const char* detail;
        // The default lets the other rows leave this field out.
        bool plainHttp = false;  // offered at the server's plain http address
    } cases[] = {
        {"no favourite in it", Route::text(200, "<kova><favorite-list/></kova>"), false, wrongFile},
        {"not XML", Route::text(200, "<html>Portal cautivo</html"), false, wrongFile},
        {"entities that expand",
         Route::text(200, "<!DOCTYPE kova [<!ENTITY a \"aaaa\">]><kova><favorite>&a;</favorite></kova>"),
         false, wrongFile},
        {"100 MB body", Route::hugeBody(100 * 1024 * 1024), false, network},
        {"a server that stops mid-body", Route::closeMidBody(HttpReply::text(200, kFavourites)), false, network},
        {"404", Route::text(404, "Not here"), false, network},
        {"slow past the time-out", Route::held(HttpReply::text(200, kFavourites)), true, network},
        // A file that replaces the operator's settings never comes over plain http.
        {"a good file over plain http", Route::text(200, kFavourites), false, network, true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        alerts_.shown.clear();
        const QByteArray path = "/update-" + QByteArray::number(round) + ".xml";
        // round goes up here, after the path and guid have used it. The first case is "fav-0"
        // dated 01:00 and the eighth "fav-7" dated 08:00. The hour is a "0" and one digit, so the
        // table can have at most nine rows.
        const QByteArray guid = "fav-" + QByteArray::number(round++);
        server_.route("GET", path, c.route);
        // Each round's item is newer than the last one taken.
        serveFeed(rssItem(guid, "Wed, 02 Dec 2026 0" + QByteArray::number(round) + ":00:00 GMT",
                          "update-favorites",
                          (c.plainHttp ? server_.url(QString::fromLatin1(path)) : server_.httpsUrl(QString::fromLatin1(path)))
                              .toEncoded()));
        refreshAndWait();
        controller_->selectUpdate(QString::fromLatin1(guid));
        // The update offered over plain http can be chosen like the others; it is refused only
        // when the installation starts.
        ASSERT_TRUE(controller_->canInstall());
        controller_->installSelectedItem();
        if (c.slow) {
            // The request must have reached the server before the download's time-out is let pass.
            ASSERT_TRUE(pumpEventsUntil([this] { return server_.heldCount() == 1; }));
            scheduler_.advance(PNNewsController::kDownloadTimeout);
        }
        // A bound for the transfer only: the 100 MB body is cut at the download's
        // size bound, which takes a while in a sanitizer build under load.
        ASSERT_TRUE(pumpEventsUntil([this] { return !controller_->isTransferring(); }, std::chrono::seconds(60)));
        // The failure, too, is complete only after the pause, so the alert and status are read
        // after it.
        scheduler_.advance(PNNewsController::kDownloadEndPause);

        ASSERT_EQ(alerts_.shown.size(), 1);
        EXPECT_EQ(alerts_.shown.front(), QString("[rss.download.failed.error] | ") + c.detail);
        EXPECT_EQ(controller_->updateStatus(), "[rss.update.fail.download]");
        EXPECT_EQ(installedContent(), kFavourites);
        // The stored path still names the earlier file, so the update in use does not change.
        EXPECT_EQ(defaults_.string(KVRSSFavoriteUpdateFileKey.toStdString()), installedPath().toStdString());
        EXPECT_EQ(posted(KVNewUpdateFavoritoAvailableNotification), 0);
        EXPECT_FALSE(controller_->isInstalling());
        // Still offered, and nothing left behind.
        bool offered = false;
        // A failed update stays in the list, so the user can try it again.
        for (const NewsEntry& row : controller_->updateRows()) offered = offered || row.guid == QString(guid);
        EXPECT_TRUE(offered);
        EXPECT_EQ(folder_.entries(), std::vector<std::string>{"updatefavorite.xml"});
        if (c.plainHttp) {
            // No request went out for it at all.
            EXPECT_EQ(server_.requestCount(path), 0);
        }
        server_.releaseHeld();
    }
}

// While the loading flag is set, a hotspot update is turned away before any download, with its own
// title and message instead of the download error.
TEST_F(NewsController, AHotspotUpdateWaitsWhileTheHotspotDatabaseLoads) {
    server_.route("GET", "/updatehotspots.xml",
                  Route::text(200, hotspotList("mx")));
    serveFeed(rssItem("hot-1", "Wed, 02 Dec 2026 09:00:00 GMT", "update-hotspots",
                      server_.httpsUrl("/updatehotspots.xml").toEncoded()));
    refreshAndWait();
    controller_->selectUpdate(QStringLiteral("hot-1"));
    // The flag is stored as the text "YES" or "NO", not as a boolean.
    defaults_.set(KVRSSHotSpotsLoadingKey.toStdString(), "YES");
    controller_->installSelectedItem();
    ASSERT_EQ(alerts_.shown.size(), 1);
    EXPECT_EQ(alerts_.shown.front(),
              "[dialog.alert.update.hotspots.not.ready.title] | [dialog.alert.update.hotspots.not.ready]");
    EXPECT_FALSE(controller_->isInstalling());
    EXPECT_EQ(server_.requestCount("/updatehotspots.xml"), 0);

    defaults_.set(KVRSSHotSpotsLoadingKey.toStdString(), "NO");
    // The row is not selected again: being turned away left the choice as it was, so the user only
    // has to press once more.
    installAndWait();
    EXPECT_EQ(posted(KVNewUpdateHotSpotsAvailableNotification), 1);
    EXPECT_EQ(defaults_.string(KVRSSHotSpotsUpdateFileKey.toStdString()),
              (support() + "/updatehotspots.xml").toStdString());
}

// The hotspot database would refuse a list of another country or one it
// cannot read: such a file never replaces the installed list.
TEST_F(NewsController, AHotspotListTheDatabaseWouldRefuseKeepsTheInstalledOne) {
    const QString installed = support() + "/updatehotspots.xml";
    {
        // The inner block closes the file before the controller runs, so that its content is on
        // disk.
        QFile file(installed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(hotspotList("mx"));
    }
    defaults_.set(KVRSSHotSpotsUpdateFileKey.toStdString(), installed.toStdString());
    // Both lists are well-formed XML. One has a country other than the controller's "mx", the
    // other has that country twice, so the check goes further than reading the XML.
    const struct {
        const char* name;
        QByteArray list;
    } cases[] = {
        {"another country", hotspotList("ar")},
        {"the country twice",
         "<hotspot-list date=\"2011-3-7\"><country code=\"mx\"/><country code=\"mx\"/></hotspot-list>"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        alerts_.shown.clear();
        // As round goes up here, the first case is "hot-0" dated 01:00 and the second "hot-1"
        // dated 02:00, newer than the item taken before.
        const QByteArray guid = "hot-" + QByteArray::number(round++);
        const QByteArray path = "/" + guid + ".xml";
        server_.route("GET", path, Route::text(200, c.list));
        serveFeed(rssItem(guid, "Wed, 02 Dec 2026 0" + QByteArray::number(round) + ":00:00 GMT", "update-hotspots",
                          server_.httpsUrl(QString::fromLatin1(path)).toEncoded()));
        refreshAndWait();
        controller_->selectUpdate(QString::fromLatin1(guid));
        installAndWait();
        ASSERT_EQ(alerts_.shown.size(), 1);
        EXPECT_EQ(alerts_.shown.front(), "[rss.download.failed.error] | [rss.download.failed.file]");
        EXPECT_EQ(controller_->updateStatus(), "[rss.update.fail.download]");
        EXPECT_EQ(posted(KVNewUpdateHotSpotsAvailableNotification), 0);
        EXPECT_EQ(defaults_.string(KVRSSHotSpotsUpdateFileKey.toStdString()), installed.toStdString());
        QFile file(installed);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file must still be the list written at the start, and the folder check after it
        // shows that the refused one was removed.
        EXPECT_EQ(file.readAll(), hotspotList("mx"));
        EXPECT_EQ(folder_.entries(), std::vector<std::string>{"updatehotspots.xml"});
    }
}

TEST_F(NewsController, OnlyWebLinksOfNewsReachTheBrowser) {
    const struct {
        const char* link;
        const char* opened;
    } cases[] = {
        {"https://www.norvane.example/oferta?id=1", "https://www.norvane.example/oferta?id=1"},
        {"oferta?id=2", "https://www.norvane.example/oferta?id=2"},
        {" HTTPS://WWW.norvane.example/Caso ", "https://www.norvane.example/Caso"},
        {"httpfile:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"http:///relative", nullptr},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const QByteArray guid = "n-" + QByteArray::number(round++);
        // The hour rises with each round, from 01:00 to 06:00, so every item is newer than the
        // last one taken.
        serveFeed(rssItem(guid, "Wed, 02 Dec 2026 0" + QByteArray::number(round) + ":00:00 GMT", "", c.link));
        refreshAndWait();
        controller_->selectNews(QString::fromLatin1(guid));
        // The workspace keeps its list across the rounds, so each case is judged by how much the
        // list grows.
        const qsizetype before = workspace_.openedUrls().size();
        controller_->openSelectedItem();
        if (c.opened) {
            ASSERT_EQ(workspace_.openedUrls().size(), before + 1);
            EXPECT_EQ(workspace_.openedUrls().back(), QUrl(QString::fromLatin1(c.opened)));
        } else {
            // A refused link still appears as a news row and can be selected; it just never gets
            // as far as the desktop.
            EXPECT_EQ(workspace_.openedUrls().size(), before);
        }
    }
}

}  // namespace
