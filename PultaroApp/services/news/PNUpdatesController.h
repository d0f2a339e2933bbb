#pragma once
// Tells the user that a newer release of the application is out. The release
// feed ("RSSUpdateUrl", else the built-in address) is fetched once, its first
// item read, and when that item is dated strictly after the release the user
// last opened or ignored ("RSSLastItemDate", else the program's build date)
// an alert offers to open its page, ignore it or cancel. Open and ignore
// store the item's date; cancel offers the same release at the next check.
//
// The fetch (https only) gives up after 10 s of silence and past
// kMaxFeedBytes of body, and fails silently: nothing is
// shown and nothing stored. Main thread only.

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>
#include <functional>
#include <optional>

#include "PultaroApp/foundation/network/BoundedFetch.h"
#include "PultaroApp/services/news/RSSFeed.h"
#include "platform/scheduler/Scheduler.h"

class QNetworkAccessManager;

namespace platform {
class Defaults;
class NotificationCenter;
class Workspace;
}  // namespace platform

namespace pn::news {

enum class UpdateAnswer { Open, Ignore, Cancel };

// The alert the interface shows: the release's title and text, with the
// buttons open (default), ignore and cancel. The answer may come later (the
// alert waits for a dialog already on screen); it never comes once the alert
// is gone.
class UpdateAlert {
  public:
    using Answered = std::function<void(UpdateAnswer)>;
    virtual ~UpdateAlert() = default;
    virtual void askAboutRelease(const QString& title, const QString& message, Answered answered) = 0;
};

inline const QString kRSSUpdateUrlKey = QStringLiteral("RSSUpdateUrl");
inline const QString kRSSLastItemDateKey = QStringLiteral("RSSLastItemDate");
inline const QString kFakeBuildDateKey = QStringLiteral("debug.fake.build.date");

// The release feed on the operator's public web server.
inline const QUrl kBuiltInUpdateFeedUrl{QStringLiteral("https://www.kyra.co.uk/downloads/apps/mac/rss.xml")};

}  // namespace pn::news

class PNUpdatesController final : public QObject {
    Q_OBJECT
  public:
    struct Services {
        QNetworkAccessManager& network;
        platform::Scheduler& scheduler;
        platform::Defaults& defaults;
        platform::NotificationCenter& center;
        platform::Workspace& workspace;
        pn::news::UpdateAlert& alert;
        QDateTime buildDate;  // of the running program
        QUrl builtInFeedUrl = pn::news::kBuiltInUpdateFeedUrl;
        // The certificates trusted for an https feed (unset: the system's).
        std::optional<QSslConfiguration> ssl = std::nullopt;
    };

    static constexpr platform::Duration kTimeout{10000};
    static constexpr platform::Duration kTotalTimeout{60000};

    explicit PNUpdatesController(Services services, QObject* parent = nullptr);
    ~PNUpdatesController() override;

    // Observes the network controller's connections.
    void awakeFromNib();
    void networkControllerConnected();
    // A connection alone does not start a check: the application checks at launch.
    bool shouldCheckForUpdate() const { return false; }

    // Starts a check; one already under way goes on alone.
    void checkForUpdate();
    bool isChecking() const { return fetch_.isRunning(); }

    void handleRss(const pn::news::RSSFeed& feed);
    bool shouldShowItem(const pn::news::RSSFields& item) const;
    // "debug.fake.build.date" when set, else the program's build date.
    QDateTime buildDate() const;

  signals:
    // A check ended, with or without an alert.
    void checkFinished();

  private:
    void finished(const pn::net::FetchResult& result);
    void releaseAnswered(pn::news::UpdateAnswer answer, const QUrl& link, const QDateTime& date);
    QUrl feedUrl() const;
    QDateTime referenceDate() const;

    Services services_;
    pn::net::BoundedFetch fetch_;
};
