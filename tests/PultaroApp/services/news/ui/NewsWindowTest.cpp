// The news window over its model: the unread counts in the tab titles, the
// filters of the toolbar, the chosen entry's text shown without its markup,
// the open and install buttons enabled only with an entry chosen, and rows
// that go or come (an update installed, a filter chosen) drawn on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include "PultaroApp/services/news/PNNewsController.h"
#include "PultaroApp/services/news/ui/PNNewsWindow.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempFolder.h"
#include "support/ThrowAwayCertificates.h"

namespace {

using pn::news::NewsEntries;
using pn::news::NewsEntry;

class SilentAlerts final : public UserAlerts {
  public:
    bool runModalAlert(const QString&, const QString&, const QString&, const QString&) override {
        return true;
    }
    void presentErrorAndTerminate(const Error&) override {}
};

NewsEntry entry(const char* guid, const char* description, const char* category, int day, bool read) {
    NewsEntry made;
    made.guid = QString::fromLatin1(guid);
    made.title = QStringLiteral("Title ") + made.guid;
    made.description = QString::fromLatin1(description);
    made.category = QString::fromLatin1(category);
    made.link = QStringLiteral("https://www.norvane.example/") + made.guid;
    made.pubDate = QDateTime(QDate(2026, 12, day), QTime(9, 0), Qt::UTC);
    made.read = read;
    return made;
}

struct WithApplication {
    WithApplication() {
        static int argc = 1;
        static char name[] = "news_ui";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    }
};

class NewsWindowTest : public testing::Test, private WithApplication {
  protected:
    NewsWindowTest() {
        load({{"n-1", entry("n-1", "Plain words", "news", 1, true)},
              {"n-2", entry("n-2", "<p>More <b>coverage</b> now</p>", "news", 2, false)}},
             {{"u-1", entry("u-1", "New access points", "update-connections", 3, false)}});
    }

    // The entries stored as a feed's items were stored before their texts
    // were kept plain (markup and all), and a model and window made over them.
    void load(const NewsEntries& news, const NewsEntries& updates) {
        window.reset();
        controller.reset();
        auto storedWithMarkup = [](const NewsEntries& entries) {
            plist::Dictionary rows = pn::news::entriesToPlist(entries);
            for (auto& [guid, row] : rows) row.asDictionary()->erase("plainText");
            return rows;
        };
        defaults.set("rssOldItems", storedWithMarkup(news));
        defaults.set("updateOldItems", storedWithMarkup(updates));
        controller = std::make_unique<PNNewsController>(PNNewsController::Services{
            defaults, scheduler, center, network, workspace, alerts,
            [](const QString& key) -> QString {
                if (key == "window.rss.news.title") return QStringLiteral("News (%@)");
                if (key == "window.rss.updates.title") return QStringLiteral("Updates (%@)");
                return key;
            },
            [] { return QStringLiteral("Norvane"); }, [] { return std::optional<QString>(); },
            QString::fromStdString(folder.path()), QDateTime(QDate(2026, 11, 1), QTime(0, 0), Qt::UTC),
            pn::testing::sslConfigurationTrustingLoopback()});
        window =
            std::make_unique<pn::news::PNNewsWindow>(*controller, [](const QString& key) { return key; });
    }

    template <typename T>
    T* child(const char* name) {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    TempFolder folder;
    pn::testing::LoopbackHttpServer server;
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::RecordingWorkspace workspace;
    SilentAlerts alerts;
    QNetworkAccessManager network;
    std::unique_ptr<PNNewsController> controller;
    std::unique_ptr<pn::news::PNNewsWindow> window;
};

TEST_F(NewsWindowTest, TabTitlesCountUnreadEntriesAndFiltersNarrowTheNews) {
    auto* tabs = child<QTabWidget>("newsTabs");
    EXPECT_EQ(tabs->tabText(0), "News (1)");
    EXPECT_EQ(tabs->tabText(1), "Updates (1)");
    EXPECT_EQ(window->windowTitle(), "Norvanerss.update.title.text");
    auto* news = child<QTreeWidget>("newsList");
    EXPECT_EQ(news->topLevelItemCount(), 2);

    child<QToolButton>("PNNewsFilterUnreadId")->click();
    ASSERT_EQ(news->topLevelItemCount(), 1);
    EXPECT_EQ(news->topLevelItem(0)->text(0), "Title n-2");
    child<QToolButton>("PNNewsFilterAllId")->click();
    EXPECT_EQ(news->topLevelItemCount(), 2);

    // Choosing the unread one reads it: its markup is not shown, the count drops.
    news->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(child<QTextBrowser>("newsText")->toPlainText(), "More coverage now");
    EXPECT_EQ(tabs->tabText(0), "News (0)");
    child<QPushButton>("openNewsButton")->click();
    ASSERT_EQ(workspace.openedUrls().size(), 1);
    EXPECT_EQ(workspace.openedUrls().front(), QUrl("https://www.norvane.example/n-2"));
}

TEST_F(NewsWindowTest, UnderTheUnreadFilterTheChosenRowStaysAndRowsChangeInPlace) {
    auto* news = child<QTreeWidget>("newsList");
    child<QToolButton>("PNNewsFilterUnreadId")->click();
    ASSERT_EQ(news->topLevelItemCount(), 1);
    QTreeWidgetItem* row = news->topLevelItem(0);
    ASSERT_TRUE(row->font(0).bold());

    // Read now, yet still listed: the same row, its text shown, no longer bold.
    news->setCurrentItem(row);
    ASSERT_EQ(news->topLevelItemCount(), 1);
    EXPECT_EQ(news->topLevelItem(0), row);
    EXPECT_TRUE(row->isSelected());
    EXPECT_FALSE(row->font(0).bold());
    EXPECT_EQ(child<QTextBrowser>("newsText")->toPlainText(), "More coverage now");
    EXPECT_EQ(child<QTabWidget>("newsTabs")->tabText(0), "News (0)");

    // A filter change chooses the rows again; the chosen one stays among them.
    child<QToolButton>("PNNewsFilterAllId")->click();
    ASSERT_EQ(news->topLevelItemCount(), 2);
    QTreeWidgetItem* first = news->topLevelItem(0);
    news->setCurrentItem(first);
    EXPECT_EQ(news->topLevelItem(0), first);
    child<QToolButton>("PNNewsFilterUnreadId")->click();
    ASSERT_EQ(news->topLevelItemCount(), 1);
    EXPECT_EQ(news->topLevelItem(0)->text(0), "Title n-1");
}

// A feed's markup never reaches a document that would load what it links.
TEST_F(NewsWindowTest, LinkedResourcesOfAFeedTextAreNotLoaded) {
    const struct {
        const char* description;
        const char* shown;
    } cases[] = {
        {"<link rel=\"stylesheet\" href=\"file:///nonexistent/news.css\"><p>Cobertura nueva</p>", "Cobertura nueva"},
        {"<p>Cobertura <img src=\"file:///etc/hostname\">nueva</p>", "Cobertura nueva"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        load({{"n-1", entry("n-1", c.description, "news", 1, false)}}, {});
        window->showWindow();
        EXPECT_EQ(child<QTextBrowser>("newsText")->toPlainText(), QString::fromUtf8(c.shown));
    }
}

TEST_F(NewsWindowTest, InstallIsEnabledOnlyWithAnUpdateChosen) {
    auto* install = child<QPushButton>("checkButton");
    EXPECT_FALSE(install->isEnabled());
    auto* updates = child<QTreeWidget>("updatesList");
    ASSERT_EQ(updates->topLevelItemCount(), 1);
    updates->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(install->isEnabled());
    EXPECT_EQ(child<QTextBrowser>("updatesText")->toPlainText(), "New access points");
    EXPECT_EQ(child<QTabWidget>("newsTabs")->tabText(1), "Updates (0)");
    updates->clearSelection();
    EXPECT_FALSE(install->isEnabled());
}

TEST_F(NewsWindowTest, OpenIsEnabledOnlyWithANewsItemChosen) {
    auto* open = child<QToolButton>("PNNewsOpenId");
    EXPECT_FALSE(open->isEnabled());
    auto* news = child<QTreeWidget>("newsList");
    news->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(open->isEnabled());
    EXPECT_TRUE(child<QPushButton>("openNewsButton")->isVisibleTo(window.get()));
    news->clearSelection();
    EXPECT_FALSE(open->isEnabled());
    EXPECT_FALSE(child<QPushButton>("openNewsButton")->isVisibleTo(window.get()));

    // Showing the window chooses the first news item.
    window->showWindow();
    EXPECT_TRUE(open->isEnabled());
}

}  // namespace

// The events a change posted (the view's layout, then its repaint) handled,
// as the event loop does before anything else reads the list.
void settle() {
    for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
}

// What the screen shows of a list (its window's backing store) is the list
// drawn afresh: a change the view did not repaint leaves old rows on screen.
// Drawing lays the list out, so it is asked only once the events settled.
bool screenShowsTheRows(QTreeWidget* list) {
    settle();
    QWidget* viewport = list->viewport();
    const QRect area(viewport->mapTo(list->window(), QPoint(0, 0)), viewport->size());
    const QImage onScreen = list->screen()
                                ->grabWindow(list->window()->winId(), area.x(), area.y(), area.width(),
                                             area.height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
    return onScreen == viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A row chosen with the mouse, then rows that go or come: the list on screen
// follows, without an old row left where a neighbour moved up.
TEST_F(NewsWindowTest, RowsThatGoOrComeAreRedrawnOnScreen) {
    const QByteArray favourites =
        "<kova><favorite-list><favorite><name>Portal</name></favorite></favorite-list></kova>";
    server.route("GET", "/updatefavorite.xml", pn::testing::Route::text(200, favourites));
    auto update = [this](const char* guid, int day) {
        NewsEntry made = entry(guid, "Favourites", "update-favorites", day, false);
        made.link = server.httpsUrl(QStringLiteral("/updatefavorite.xml")).toString();
        return made;
    };
    const struct {
        const char* what;
        int tab;
        const char* filter;  // chosen before the row
        std::function<void()> change;
        QStringList rowsAfter;
    } cases[] = {
        {"the chosen update installed", pn::news::kUpdatesTab, "PNNewsFilterAllId",
         [this] {
             child<QPushButton>("checkButton")->click();
             ASSERT_TRUE(pn::testing::pumpEventsUntil([this] { return !controller->isTransferring(); }));
             scheduler.advance(PNNewsController::kDownloadEndPause);
             ASSERT_EQ(controller->updateStatus(), "rss.update.success.download");
         },
         {"Title u-1", "Title u-3", "Title u-4"}},
        {"the news narrowed to the unread", pn::news::kNewsTab, "PNNewsFilterAllId",
         [this] { child<QToolButton>("PNNewsFilterUnreadId")->click(); },
         {"Title n-2", "Title n-4"}},
        {"the news widened to all", pn::news::kNewsTab, "PNNewsFilterUnreadId",
         [this] { child<QToolButton>("PNNewsFilterAllId")->click(); },
         {"Title n-1", "Title n-2", "Title n-3", "Title n-4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load({{"n-1", entry("n-1", "One", "news", 1, true)},
              {"n-2", entry("n-2", "Two", "news", 2, false)},
              {"n-3", entry("n-3", "Three", "news", 3, true)},
              {"n-4", entry("n-4", "Four", "news", 4, false)}},
             {{"u-1", update("u-1", 5)}, {"u-2", update("u-2", 6)},
              {"u-3", update("u-3", 7)}, {"u-4", update("u-4", 8)}});
        window->showWindow();
        child<QToolButton>(c.filter)->click();
        child<QTabWidget>("newsTabs")->setCurrentIndex(c.tab);
        auto* list = child<QTreeWidget>(c.tab == pn::news::kUpdatesTab ? "updatesList" : "newsList");
        ASSERT_GE(list->topLevelItemCount(), 2);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->topLevelItem(1)).center());
        ASSERT_TRUE(screenShowsTheRows(list));

        c.change();
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(0);
        EXPECT_EQ(rows, c.rowsAfter);
        EXPECT_TRUE(screenShowsTheRows(list));
    }
}
