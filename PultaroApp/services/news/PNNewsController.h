#pragma once
// The news window's model. It fetches the operator's feed when a data
// connection comes up (with the "checkForNews" default on) and when the user
// asks, merges the items newer than "PNRSSLastUpdateDate" into the stored
// news and update entries ("rssOldItems", "updateOldItems", by guid), keeps
// their read and installed flags, and installs an update: its file is
// downloaded to a temporary file in the support folder, checked, renamed
// over the installed one, its path stored, and the category's notification
// posted so that its receiver loads it.
//
// Faults (no answer, an error status, a body past the bound, a transfer cut
// short, a feed or file that does not read, a hotspot list the hotspot
// database would refuse) change nothing stored; they are logged, and shown to
// the user when the user asked, as one localised detail per kind (network,
// feed, file). The window (ui/) shows
// this model and follows changed().
//
// Threads: the interface thread only; a fetched feed is read on a worker of
// its own, whose answer comes back to the interface thread.

#include <QDateTime>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "PultaroApp/foundation/network/BoundedFetch.h"
#include "PultaroApp/services/news/NewsEntries.h"
#include "platform/scheduler/Scheduler.h"

class KVOperationQueue;
class QNetworkAccessManager;
class QTemporaryFile;
class UserAlerts;

namespace platform {
class Defaults;
class NotificationCenter;
class Workspace;
}  // namespace platform

class PNNewsController final : public QObject {
    Q_OBJECT

  public:
    using Localize = std::function<QString(const QString&)>;

    // The feed's waits: after a connection comes up, and for an answer.
    static constexpr platform::Duration kConnectedFetchDelay{10000};
    static constexpr platform::Duration kFeedTimeout{10000};
    static constexpr platform::Duration kDownloadTimeout{60000};
    // The whole transfer's bounds, however steadily it trickles.
    static constexpr platform::Duration kFeedTotalTimeout{120000};
    static constexpr platform::Duration kDownloadTotalTimeout{600000};
    // The pause before a finished download is acted on.
    static constexpr platform::Duration kDownloadEndPause{2000};

    struct Services {
        platform::Defaults& defaults;
        platform::Scheduler& scheduler;
        platform::NotificationCenter& notifications;
        QNetworkAccessManager& network;
        platform::Workspace& workspace;
        UserAlerts& alerts;
        Localize localize;
        std::function<QString()> appName;
        // The regional feed address; nothing when the document names none.
        std::function<std::optional<QString>()> newsUrl;
        // Where update files go.
        QString supportFolder;
        // The program's date: what counts as seen before the first fetch
        // ("debug.fake.build.date" replaces it).
        QDateTime buildDate;
        // The certificates trusted for an https feed (unset: the system's).
        std::optional<QSslConfiguration> ssl = std::nullopt;
        // The application's subzone: a hotspot list update must be its list.
        std::function<QString()> subzone = nullptr;
    };

    explicit PNNewsController(Services services);
    ~PNNewsController() override;

    // ---- What the window shows ----
    // News after the filter, and the updates not installed; by date, ascending.
    // The news rows are chosen again only when the filter changes or a feed
    // brings items (the chosen row always stays): reading a row under the
    // unread filter does not hide it.
    std::vector<pn::news::NewsEntry> newsRows() const;
    std::vector<pn::news::NewsEntry> updateRows() const;
    int unreadNews() const { return unreadNews_; }
    int unreadUpdates() const { return unreadUpdates_; }
    QString newsTitle() const;
    QString updatesTitle() const;
    QString windowTitle() const;
    pn::news::NewsTab tab() const { return tab_; }
    pn::news::NewsFilter newsFilter() const { return filter_; }
    const std::optional<QString>& selectedNews() const { return selectedNews_; }
    const std::optional<QString>& selectedUpdate() const { return selectedUpdate_; }
    bool isRefreshing() const { return refreshing_; }
    bool isInstalling() const { return installing_; }
    bool isDownloading() const { return downloading_; }
    // Bytes of the feed or of an update are still on their way.
    bool isTransferring() const { return feed_.isRunning() || download_.isRunning(); }
    // Open needs a news item chosen; install an update chosen and no install
    // under way.
    bool canOpen() const { return selectedNews_.has_value(); }
    bool canInstall() const { return selectedUpdate_.has_value() && !installing_; }
    const QString& updateStatus() const { return updateStatus_; }

    // ---- What the window and the user do ----
    // Before the window shows: the first news row chosen, the chosen rows read.
    void windowWillShow();
    // A row chosen (nothing: none); it is marked read at once.
    void selectNews(const std::optional<QString>& guid);
    void selectUpdate(const std::optional<QString>& guid);
    void setTab(pn::news::NewsTab tab);
    // The toolbar's filters by tag; an unknown tag changes nothing.
    void filter(int tag);
    // The chosen news item's link in the browser (web addresses only).
    void openSelectedItem();
    // Fetches the feed now; failures are shown.
    void refresh();
    // Installs the chosen update.
    void installSelectedItem();

    // A data connection came up: the feed is fetched a little later when
    // "checkForNews" is on.
    void networkControllerConnected();

  signals:
    void changed();
    // A feed brought new items: the window comes to the front.
    void newItemsArrived();

  private:
    void load();
    void store();
    void refilter();
    void recount();
    void retrieve(platform::Duration delay, bool userAsked);
    void startFetch(bool userAsked);
    pn::net::FetchRequest fetchRequest(const QUrl& url) const;
    void fetchEnded(const pn::net::FetchResult& result, bool userAsked);
    struct FeedRead;
    void feedRead(const FeedRead& read, bool userAsked);
    QDateTime referenceDate() const;
    void markRead(pn::news::NewsEntries& entries, const std::optional<QString>& guid);
    void downloadEnded(const QString& error);
    void finishInstall(const char* statusKey);
    void showFailure(const char* detailKey);
    QString text(const char* key) const;

    Services services_;
    pn::news::NewsEntries news_;
    pn::news::NewsEntries updates_;
    pn::news::NewsFilter filter_ = pn::news::NewsFilter::All;
    std::set<QString> shownNews_;  // guids of the news rows
    pn::news::NewsTab tab_ = pn::news::kNewsTab;
    std::optional<QString> selectedNews_;
    std::optional<QString> selectedUpdate_;
    int unreadNews_ = 0;
    int unreadUpdates_ = 0;
    bool refreshing_ = false;
    bool installing_ = false;
    bool downloading_ = false;
    QString updateStatus_;
    platform::TimerId pendingFetch_ = 0;
    platform::TimerId downloadEnd_ = 0;
    pn::net::BoundedFetch feed_;
    pn::net::BoundedFetch download_;
    // The install under way: the guid chosen when it started and its file.
    QString installGuid_;
    const pn::news::UpdateKind* installKind_ = nullptr;
    std::unique_ptr<QTemporaryFile> downloadFile_;
    // Reads fetched feeds; ended first, so that no answer comes from it once
    // the controller goes.
    std::unique_ptr<KVOperationQueue> feedReader_;
};
