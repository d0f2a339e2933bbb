/*
 * Runs one release check from fetch to stored answer. checkForUpdate starts the transfer, finished
 * reads the body, handleRss decides whether the first item deserves an alert, and releaseAnswered
 * acts on the user's choice. The state that lasts between checks is one date in the user defaults,
 * which referenceDate reads back to filter the next feed. A connection notice reaches
 * checkForUpdate only through shouldCheckForUpdate, so with that returning false a check needs a
 * direct call.
 */
#include "PultaroApp/services/news/PNUpdatesController.h"


#include "PultaroApp/connection/session/KVDataSessionNotifications.h"
#include "PultaroApp/foundation/system/WebAddress.h"
#include "PultaroApp/services/news/FeedDate.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/workspace/Workspace.h"

using pn::news::RSSFeed;
using pn::news::RSSFields;

namespace {

std::string key(const QString& name) { return name.toStdString(); }

QByteArray loggable(const QUrl& url) { return pn::net::loggableAddress(url).toUtf8(); }

// Accepts a real plist date first, then text in the feed's date format, then ISO 8601. Text that
// fits neither counts as no date, so callers use their fallback. ISO text without an offset is
// taken as local time: "2024-05-01T12:00:00" on a machine at UTC+2 gives 10:00 UTC.
std::optional<QDateTime> storedDate(const platform::Defaults& defaults, const QString& name) {
    const std::optional<plist::Value> value = defaults.value(key(name));
    if (!value) return std::nullopt;
    if (const std::optional<plist::Date> date = value->asDate())
        return QDateTime::fromSecsSinceEpoch(date->time_since_epoch().count(), Qt::UTC);
    // A date written by hand in a settings file.
    if (const std::optional<std::string> text = defaults.string(key(name))) {
        const QString written = QString::fromStdString(*text);
        if (const auto date = pn::news::parseFeedDate(written)) return date;
        const QDateTime iso = QDateTime::fromString(written, Qt::ISODate);
        if (iso.isValid()) return iso.toUTC();
    }
    return std::nullopt;
}

// Keeps whole seconds since the epoch, the unit storedDate reads back, so a stored item compares
// equal to itself at the next check.
plist::Date asPlistDate(const QDateTime& date) { return plist::Date(std::chrono::seconds(date.toSecsSinceEpoch())); }

}  // namespace

// fetch_ is built from references held in services_, so services_ must stay declared before it.
PNUpdatesController::PNUpdatesController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), fetch_(services_.network, services_.scheduler) {}

// The registered callback holds a bare this; it must leave the center before the object goes.
PNUpdatesController::~PNUpdatesController() { services_.center.removeObserver(this); }

void PNUpdatesController::awakeFromNib() {
    services_.center.addObserver(this, PNNetworkControllerConnectedNotification, {},
                                 [this](const platform::Notification&) { networkControllerConnected(); });
}

void PNUpdatesController::networkControllerConnected() {
    LC_LOG_VERBOSE(" RSS updater conected....");
    if (shouldCheckForUpdate()) checkForUpdate();
    LC_LOG_VERBOSE(" RSS updater conected END");
}

// A stored address wins even if it is unusable; the built-in one serves only when none is stored.
QUrl PNUpdatesController::feedUrl() const {
    const std::optional<std::string> stored = services_.defaults.string(key(pn::news::kRSSUpdateUrlKey));
    return stored ? QUrl(QString::fromStdString(*stored)) : services_.builtInFeedUrl;
}

void PNUpdatesController::checkForUpdate() {
    // No checkFinished here: the check under way emits it when it ends.
    if (isChecking()) return;
    const QUrl url = feedUrl();
    if (!pn::isWebAddress(url)) {
        LC_LOG_WARN("Update check: not a web address: %s", loggable(url).constData());
        // Nothing was started, so finished will not run; the end is signalled here instead.
        emit checkFinished();
        return;
    }
    LC_LOG_INFO("Update check: fetching %s", loggable(url).constData());
    pn::net::FetchRequest request;
    request.url = url;
    request.ssl = services_.ssl;
    pn::net::FetchRules rules;
    // Two separate limits: a server sending a little every 9 s never reaches the 10 s silence
    // limit, but the 60 s total still ends the transfer.
    rules.silence = kTimeout;
    rules.total = kTotalTimeout;
    rules.maxBytes = pn::news::kMaxFeedBytes;
    fetch_.start(request, rules, nullptr, [this](const pn::net::FetchResult& result) { finished(result); });
}

void PNUpdatesController::finished(const pn::net::FetchResult& result) {
    if (!result.isData()) {
        LC_LOG_INFO("Update check failed: %s", qUtf8Printable(result.error));
    } else if (result.body.isEmpty()) {
        LC_LOG_INFO("Update check: empty feed");
    } else {
        pn::news::FeedReadError error;
        if (const std::optional<RSSFeed> feed = pn::news::readRSSFeed(result.body, false, &error))
            handleRss(*feed);
        else
            LC_LOG_WARN("Update check: the feed cannot be read: %s", qUtf8Printable(error.reason));
    }
    // Reached on success and on each failure. The alert may still be waiting for its answer at
    // this point.
    emit checkFinished();
}

QDateTime PNUpdatesController::buildDate() const {
    if (const std::optional<QDateTime> fake = storedDate(services_.defaults, pn::news::kFakeBuildDateKey)) {
        LC_LOG_INFO("Fake build date detected %s", qUtf8Printable(fake->toString(Qt::ISODate)));
        return *fake;
    }
    LC_LOG_VERBOSE("Build Date %s", qUtf8Printable(services_.buildDate.toString(Qt::ISODate)));
    return services_.buildDate;
}

// The argument of value_or is evaluated first, so buildDate runs, and may log, even when a stored
// date wins.
QDateTime PNUpdatesController::referenceDate() const {
    return storedDate(services_.defaults, pn::news::kRSSLastItemDateKey).value_or(buildDate());
}

bool PNUpdatesController::shouldShowItem(const RSSFields& item) const {
    const std::optional<QDateTime> date = pn::news::parseFeedDate(item.value(QStringLiteral("pubDate")));
    // A missing or unreadable date hides the item. The comparison is strict, so an item dated
    // exactly at the reference stays hidden.
    return date && *date > referenceDate();
}

void PNUpdatesController::handleRss(const RSSFeed& feed) {
    if (feed.newsItems.empty()) return;
    // Later items are not looked at, even when this one is too old or incomplete.
    const RSSFields& item = feed.newsItems.front();
    if (!shouldShowItem(item)) return;
    const QString title = item.value(QStringLiteral("title"));
    const QString description = item.value(QStringLiteral("description"));
    const QUrl link(item.value(QStringLiteral("link")).trimmed());
    const std::optional<QDateTime> date = pn::news::parseFeedDate(item.value(QStringLiteral("pubDate")));
    if (title.isEmpty() || description.isEmpty() || !date) return;
    if (!pn::isWebAddress(link)) {
        LC_LOG_WARN("Update check: the release has no web address to open");
        return;
    }
    // The controller may be gone when the answer comes.
    services_.alert.askAboutRelease(title, description,
                                    [self = QPointer<PNUpdatesController>(this), link, date = *date](
                                        pn::news::UpdateAnswer answer) {
                                        if (self) self->releaseAnswered(answer, link, date);
                                    });
}

// With a reference of 1 May and an item of 3 May, Open or Ignore moves the reference to 3 May, and
// only an item dated later brings another alert.
void PNUpdatesController::releaseAnswered(pn::news::UpdateAnswer answer, const QUrl& link, const QDateTime& date) {
    switch (answer) {
        case pn::news::UpdateAnswer::Open:
            if (!services_.workspace.openUrl(link)) LC_LOG_WARN("Update check: the release page could not be opened");
            services_.defaults.set(key(pn::news::kRSSLastItemDateKey), asPlistDate(date));
            break;
        case pn::news::UpdateAnswer::Ignore:
            services_.defaults.set(key(pn::news::kRSSLastItemDateKey), asPlistDate(date));
            break;
        case pn::news::UpdateAnswer::Cancel: break;
    }
}
