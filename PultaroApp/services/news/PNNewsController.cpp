/*
 * Runs the news window: it fetches the feed, merges new items into the stored entries, keeps
 * selection, filter, counts and tab, and installs update files. A refresh passes through retrieve,
 * startFetch, fetchEnded, a worker that parses, and feedRead; an install through
 * installSelectedItem, the download, downloadEnded and finishInstall. refreshing_ and installing_
 * admit one run of each at a time, so every way out has to clear them. After the entries change,
 * refilter comes before recount, which counts the rows shown, and chooseTab comes last, as it
 * needs the counts.
 */
#include "PultaroApp/services/news/PNNewsController.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "PultaroApp/connection/session/KVDataSessionNotifications.h"
#include "PultaroApp/foundation/operations/KVOperationQueue.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/system/WebAddress.h"
#include "PultaroApp/services/hotspots/HotspotListParser.h"
#include "PultaroApp/services/hotspots/KVPNHotSpotsNotifications.h"
#include "PultaroApp/services/news/FeedDate.h"
#include "PultaroApp/services/news/FeedLink.h"
#include "PultaroApp/services/news/PNUpdatesController.h"
#include "PultaroApp/services/news/UpdateFileCheck.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/workspace/Workspace.h"

namespace {

const char* const kNewsKey = "rssOldItems";
const char* const kUpdatesKey = "updateOldItems";
const char* const kLastUpdateDateKey = "PNRSSLastUpdateDate";
const char* const kCheckForNewsKey = "checkForNews";

// Accepts a real date or a text in one of the feed formats. Anything else counts as not set, so
// referenceDate goes on to its next source.
std::optional<QDateTime> dateDefault(const platform::Defaults& defaults, std::string_view key) {
    const std::optional<plist::Value> value = defaults.value(key);
    if (!value) return std::nullopt;
    if (const std::optional<plist::Date> date = value->asDate())
        return QDateTime::fromSecsSinceEpoch(date->time_since_epoch().count(), Qt::UTC);
    if (const std::string* text = value->asString())
        return pn::news::parseFeedDate(QString::fromStdString(*text));
    return std::nullopt;
}

// Bounds what a feed or a server can put into one log line: 200 characters and an ellipsis.
QString shortened(const QString& text) {
    return text.size() > 200 ? text.left(200) + QStringLiteral("…") : text;
}

}  // namespace

// What the worker makes of a fetched feed.
struct PNNewsController::FeedRead {
    std::optional<std::vector<pn::news::FeedItem>> items;  // none: the feed does not read
    pn::news::FeedReadError error;                         // why, when it does not
    QStringList notes;                                     // items left out or dated by their arrival
};

// feed_ and download_ are built from services_, so that member has to stay declared before them.
PNNewsController::PNNewsController(Services services)
    : services_(std::move(services)),
      feed_(services_.network, services_.scheduler),
      download_(services_.network, services_.scheduler),
      feedReader_(std::make_unique<KVOperationQueue>("news feed", false)) {
    // The entries are loaded before the observer is added, so a connection notice finds them in
    // place.
    load();
    services_.notifications.addObserver(
        this, PNNetworkControllerConnectedNotification, {},
        [this](const platform::Notification&) { networkControllerConnected(); });
}

PNNewsController::~PNNewsController() {
    // The worker's tasks capture this, so the queue goes first, while the other members still
    // exist.
    feedReader_.reset();
    services_.notifications.removeObserver(this);
    // Scheduled callbacks capture this as well and must not fire after destruction; 0 means that
    // none is pending.
    if (pendingFetch_ != 0) services_.scheduler.cancel(pendingFetch_);
    if (downloadEnd_ != 0) services_.scheduler.cancel(downloadEnd_);
}

QString PNNewsController::text(const char* key) const { return services_.localize(QString::fromLatin1(key)); }

void PNNewsController::load() {
    news_ = pn::news::entriesFromPlist(services_.defaults.dictionary(kNewsKey).value_or(plist::Dictionary{}));
    updates_ =
        pn::news::entriesFromPlist(services_.defaults.dictionary(kUpdatesKey).value_or(plist::Dictionary{}));
    refilter();
    recount();
    tab_ = pn::news::chooseTab(tab_, unreadNews_, unreadUpdates_);
}

// Updates first, as the entries were always written.
void PNNewsController::store() {
    services_.defaults.set(kUpdatesKey, pn::news::entriesToPlist(updates_));
    services_.defaults.set(kNewsKey, pn::news::entriesToPlist(news_));
}

// Shows the guids that the last refilter let through, not what passes the filter now. An entry
// read under the Unread filter therefore stays in the list until refilter runs again.
std::vector<pn::news::NewsEntry> PNNewsController::newsRows() const {
    std::vector<pn::news::NewsEntry> rows;
    for (pn::news::NewsEntry& entry : pn::news::sortedRows(news_)) {
        // Moving is harmless to news_: sortedRows returned copies.
        if (shownNews_.contains(entry.guid)) rows.push_back(std::move(entry));
    }
    return rows;
}

void PNNewsController::refilter() {
    shownNews_.clear();
    for (const auto& [guid, entry] : news_) {
        // The selected entry stays shown even when it fails the filter, so that the selection
        // keeps its row.
        if (pn::news::passes(entry, filter_) || guid == selectedNews_) shownNews_.insert(guid);
    }
}

std::vector<pn::news::NewsEntry> PNNewsController::updateRows() const {
    std::vector<pn::news::NewsEntry> rows;
    for (pn::news::NewsEntry& entry : pn::news::sortedRows(updates_)) {
        // An installed update stays stored but leaves the list, and with it the unread count.
        if (!entry.installed) rows.push_back(std::move(entry));
    }
    return rows;
}

// Counts the rows the lists show, so the numbers in the titles follow the news filter and leave
// out installed updates.
void PNNewsController::recount() {
    unreadNews_ = pn::news::unreadCount(newsRows());
    unreadUpdates_ = pn::news::unreadCount(updateRows());
}

QString PNNewsController::newsTitle() const {
    return pn::fillLocalizedFormat(text("window.rss.news.title"), {QString::number(unreadNews_)});
}

QString PNNewsController::updatesTitle() const {
    return pn::fillLocalizedFormat(text("window.rss.updates.title"), {QString::number(unreadUpdates_)});
}

QString PNNewsController::windowTitle() const {
    return (services_.appName ? services_.appName() : QString()) + text("rss.update.title.text");
}

void PNNewsController::windowWillShow() {
    const std::vector<pn::news::NewsEntry> rows = newsRows();
    // Rows are sorted by ascending date, so with nothing selected the oldest one shown is chosen,
    // and it is marked read just below.
    if (!selectedNews_ && !rows.empty()) selectedNews_ = rows.front().guid;
    markRead(news_, selectedNews_);
    markRead(updates_, selectedUpdate_);
    recount();
    emit changed();
}

void PNNewsController::markRead(pn::news::NewsEntries& entries, const std::optional<QString>& guid) {
    if (!guid) return;
    const auto found = entries.find(*guid);
    // Returning early for an entry that is already read spares writing both lists to the defaults
    // again.
    if (found == entries.end() || found->second.read) return;
    found->second.read = true;
    store();
}

void PNNewsController::selectNews(const std::optional<QString>& guid) {
    // A guid that is not among the entries clears the selection, so selectedNews_ does not take on
    // an unknown one.
    selectedNews_ = guid && news_.contains(*guid) ? guid : std::nullopt;
    markRead(news_, selectedNews_);
    recount();
    emit changed();
}

void PNNewsController::selectUpdate(const std::optional<QString>& guid) {
    selectedUpdate_ = guid && updates_.contains(*guid) ? guid : std::nullopt;
    markRead(updates_, selectedUpdate_);
    recount();
    emit changed();
}

void PNNewsController::setTab(pn::news::NewsTab tab) {
    if (tab_ == tab) return;
    tab_ = tab;
    emit changed();
}

void PNNewsController::filter(int tag) {
    const std::optional<pn::news::NewsFilter> chosen = pn::news::newsFilterOfTag(tag);
    if (!chosen) return;
    filter_ = *chosen;
    refilter();
    recount();
    emit changed();
}

void PNNewsController::openSelectedItem() {
    LC_LOG_INFO("Opening...");
    if (!selectedNews_) return;
    const auto found = news_.find(*selectedNews_);
    if (found == news_.end() || found->second.link.isEmpty()) return;
    const QUrl url(found->second.link, QUrl::StrictMode);
    // A feed's link reaches the browser only as a web address.
    if (!pn::isWebAddress(url)) {
        LC_LOG_WARN("News link refused: not a web address");
        return;
    }
    if (!services_.workspace.openUrl(url))
        LC_LOG_WARN("News link not opened: %s", qUtf8Printable(pn::net::loggableAddress(url)));
}

// ---- The feed ----

void PNNewsController::networkControllerConnected() {
    // The automatic check runs only when the default is set and true; refresh() does not ask for
    // it.
    if (!services_.defaults.boolean(kCheckForNewsKey).value_or(false)) return;
    retrieve(kConnectedFetchDelay, false);
}

void PNNewsController::refresh() { retrieve(platform::Duration{0}, true); }

void PNNewsController::retrieve(platform::Duration delay, bool userAsked) {
    // The flag covers the waiting time too: a refresh the user asks for while a delayed one is
    // pending is dropped.
    if (refreshing_) return;
    refreshing_ = true;
    pendingFetch_ = services_.scheduler.after(delay, [this, userAsked] {
        // The timer has fired, so its number is cleared and the destructor does not try to cancel
        // it.
        pendingFetch_ = 0;
        startFetch(userAsked);
    });
    emit changed();
}

void PNNewsController::startFetch(bool userAsked) {
    const std::optional<QString> address = services_.newsUrl ? services_.newsUrl() : std::nullopt;
    const QUrl url(address ? pn::news::feedAddress(*address) : QString(), QUrl::StrictMode);
    // A missing address is reported as a failed fetch, so the one failure path clears refreshing_
    // and informs the user.
    if (url.isEmpty()) {
        pn::net::FetchResult none;
        none.error = QStringLiteral("no news address");
        fetchEnded(none, userAsked);
        return;
    }
    LC_LOG_INFO("Trying to download news from: %s", qUtf8Printable(pn::net::loggableAddress(url)));
    pn::net::FetchRules rules;
    rules.silence = kFeedTimeout;
    rules.total = kFeedTotalTimeout;
    rules.maxBytes = pn::news::kMaxFeedBytes;
    // No plain http: the feed names the update files that get installed.
    feed_.start(fetchRequest(url), rules, nullptr,
                [this, userAsked](const pn::net::FetchResult& result) { fetchEnded(result, userAsked); });
}

pn::net::FetchRequest PNNewsController::fetchRequest(const QUrl& url) const {
    pn::net::FetchRequest request;
    request.url = url;
    request.ssl = services_.ssl;
    return request;
}

void PNNewsController::fetchEnded(const pn::net::FetchResult& result, bool userAsked) {
    if (!result.isData()) {
        refreshing_ = false;
        LC_LOG_WARN("News Connection failed! Error - %s", qUtf8Printable(result.error));
        // Failures of an automatic check go to the log only; an alert appears when the user asked
        // for the refresh.
        if (userAsked) showFailure("rss.download.failed.network");
        emit changed();
        return;
    }
    LC_LOG_INFO("News connection finished");
    // A large feed takes long to read: the interface goes on meanwhile, and
    // the refresh ends once the worker's answer is taken.
    const QDateTime arrival = QDateTime::fromSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::seconds>(services_.scheduler.clock().now().time_since_epoch()).count(),
        Qt::UTC);
    // The task works on its own copies of the body and the arrival time, and touches no entries.
    // The queued call brings its result back to this object's thread, where feedRead changes the
    // members.
    feedReader_->addTask([this, body = result.body, arrival, userAsked] {
        FeedRead read;
        if (const std::optional<pn::news::RSSFeed> feed = pn::news::readRSSFeed(body, false, &read.error))
            read.items = pn::news::feedItems(*feed, arrival, &read.notes);
        QMetaObject::invokeMethod(
            this, [this, read = std::move(read), userAsked] { feedRead(read, userAsked); }, Qt::QueuedConnection);
    });
}

void PNNewsController::feedRead(const FeedRead& read, bool userAsked) {
    refreshing_ = false;
    for (const QString& note : read.notes) LC_LOG_WARN("News item: %s", qUtf8Printable(shortened(note)));
    if (!read.items) {
        LC_LOG_ERROR("Invalid news feed: %s", qUtf8Printable(shortened(read.error.reason)));
        if (userAsked) showFailure(read.error.unreadFormat ? "rss.download.failed.format" : "rss.download.failed.feed");
        emit changed();
        return;
    }
    // Read once, before the date is moved on below: the merge and the search for the newest date
    // have to use the same reference.
    const QDateTime reference = referenceDate();
    std::optional<pn::news::MergedEntries> merged =
        pn::news::mergeFeedItems(*read.items, {news_, updates_}, reference);
    // Nothing was taken otherwise, so the stored entries, the reference date and the tab stay as
    // they are.
    if (merged) {
        LC_LOG_INFO("Fresh news  detected");
        news_ = std::move(merged->news);
        updates_ = std::move(merged->updates);
        // The entries are stored before the date moves on. In the opposite order, an interruption
        // between the two would leave these items counted as old without having been kept.
        store();
        // The date only moves forward: with a reference of 10 June and items of 11 and 12 June it
        // becomes the 12th, and the same feed then brings nothing new. A feed with only undated
        // news leaves it unchanged.
        if (const std::optional<QDateTime> newest = pn::news::newestItemDate(*read.items, reference)) {
            services_.defaults.set(kLastUpdateDateKey,
                                   plist::Date(std::chrono::seconds(newest->toSecsSinceEpoch())));
        }
        refilter();
        recount();
        tab_ = pn::news::chooseTab(tab_, unreadNews_, unreadUpdates_);
        emit newItemsArrived();
    }
    emit changed();
}

// The date of the last merged news comes first, then the fake build date, then the real one.
// Before any news has been merged, dated items no later than the build are therefore not taken.
QDateTime PNNewsController::referenceDate() const {
    if (std::optional<QDateTime> last = dateDefault(services_.defaults, kLastUpdateDateKey)) return *last;
    if (std::optional<QDateTime> fake =
            dateDefault(services_.defaults, pn::news::kFakeBuildDateKey.toStdString())) {
        LC_LOG_INFO("Fake build date detected %s", qUtf8Printable(fake->toString(Qt::ISODate)));
        return *fake;
    }
    return services_.buildDate;
}

// The technical reason is logged where it is known; the user reads its kind.
void PNNewsController::showFailure(const char* detailKey) {
    services_.alerts.runModalAlert(text("rss.download.failed.error"), text(detailKey), text("OK"), {});
}

// ---- Installing an update ----

void PNNewsController::installSelectedItem() {
    // downloadFile_, installKind_ and installGuid_ belong to the running install, so a second one
    // must not start.
    if (installing_) return;
    LC_LOG_INFO("Installing...");
    if (!selectedUpdate_) return;
    const auto found = updates_.find(*selectedUpdate_);
    if (found == updates_.end()) return;
    const pn::news::NewsEntry& entry = found->second;
    const pn::news::UpdateKind* kind = pn::news::updateKindOf(entry.category);
    // Checked before installing_ is set, so that this return leaves no state to undo.
    if (kind && kind->category == QLatin1String("update-hotspots") &&
        services_.defaults.boolean(KVRSSHotSpotsLoadingKey.toStdString()).value_or(false)) {
        services_.alerts.runModalAlert(text("dialog.alert.update.hotspots.not.ready.title"),
                                       text("dialog.alert.update.hotspots.not.ready"), text("OK"), {});
        return;
    }
    const QUrl url(entry.link, QUrl::StrictMode);
    const bool webAddress = pn::isWebAddress(url);
    installing_ = true;
    // The guid is copied because the selection may change during the download; downloadEnded looks
    // the entry up again by it.
    installGuid_ = entry.guid;
    installKind_ = kind;
    updateStatus_ = text("rss.update.status.text");
    if (kind && webAddress) {
        QDir().mkpath(services_.supportFolder);
        // The download lies in the same folder as its destination, since rename works only within
        // one file system. The folder has to exist first; the X's are replaced by a unique ending.
        downloadFile_ = std::make_unique<QTemporaryFile>(services_.supportFolder + QLatin1Char('/') +
                                                         kind->fileName + QStringLiteral(".XXXXXX"));
        if (!downloadFile_->open()) {
            LC_LOG_ERROR("Update download not started: %s", qUtf8Printable(downloadFile_->errorString()));
            downloadFile_.reset();
        }
    }
    // One exit for three causes: a category without an update kind, a link that is no web address,
    // and a file that could not be opened. It relies on downloadFile_ being null whenever no
    // install runs.
    if (!downloadFile_) {
        if (!kind || !webAddress) LC_LOG_WARN("Update %s not downloadable", qUtf8Printable(entry.guid));
        updateStatus_ = text("rss.update.fail.download");
        installing_ = false;
        installKind_ = nullptr;
        emit changed();
        return;
    }
    downloading_ = true;
    LC_LOG_INFO("Downloading update from: %s", qUtf8Printable(pn::net::loggableAddress(url)));
    pn::net::FetchRules rules;
    rules.silence = kDownloadTimeout;
    rules.total = kDownloadTotalTimeout;
    rules.maxBytes = pn::news::kMaxUpdateFileBytes;
    // The download writes through a plain pointer, so downloadFile_ has to live until
    // downloadEnded releases it.
    download_.start(fetchRequest(url), rules, downloadFile_.get(), [this](const pn::net::FetchResult& result) {
        const QString error = result.isData() ? QString() : result.error;
        // The callback carries its own copy of the error text; from here on an empty text stands
        // for success. The timer's number is kept so that the destructor can cancel the pause.
        downloadEnd_ = services_.scheduler.after(kDownloadEndPause, [this, error] {
            downloadEnd_ = 0;
            downloadEnded(error);
        });
    });
    emit changed();
}

void PNNewsController::downloadEnded(const QString& error) {
    downloading_ = false;
    // Each step below runs only while problem is empty, so the first failure is the one logged and
    // the later steps, the installation among them, are skipped.
    QString problem = error;
    const char* detailKey = "rss.download.failed.network";
    // No error so far means the transfer went through, so whatever fails from here on is reported
    // as a fault of the file.
    if (problem.isEmpty()) detailKey = "rss.download.failed.file";
    // flush hands Qt's buffer to the system and fsync has it written to disk. Without them a crash
    // after the rename could leave the installed name on incomplete contents.
    if (problem.isEmpty() && (!downloadFile_->flush() || ::fsync(downloadFile_->handle()) != 0))
        problem = QStringLiteral("cannot write the download: %1").arg(downloadFile_->errorString());
    if (problem.isEmpty()) {
        // Checked under its temporary name, so a file that fails leaves the installed one
        // untouched.
        problem = pn::news::updateFileProblem(downloadFile_->fileName(), installKind_->xpath);
        if (!problem.isEmpty()) problem = QStringLiteral("the file is not a valid update: ") + problem;
    }
    if (problem.isEmpty() && installKind_->category == QLatin1String("update-hotspots")) {
        // The hotspot database reads the list once it is announced: one it
        // would refuse must not replace the installed list.
        const QString subzone = services_.subzone ? services_.subzone() : QString();
        const pn::hotspots::HotspotListRead read = pn::hotspots::readHotspotList(downloadFile_->fileName(), subzone);
        if (read.outcome != pn::hotspots::HotspotListRead::Outcome::Read)
            problem = QStringLiteral("the hotspot list is refused: ") + read.problem;
    }
    const QString destination = QDir(services_.supportFolder).filePath(installKind_->fileName);
    if (problem.isEmpty()) {
        // The checked file takes the installed one's place in one step.
        downloadFile_->close();
        // encodeName turns the paths into the file system's own encoding, which rename expects.
        // After success the temporary object must no longer remove the file, so its automatic
        // removal is switched off.
        if (std::rename(QFile::encodeName(downloadFile_->fileName()).constData(),
                        QFile::encodeName(destination).constData()) != 0)
            problem = QStringLiteral("cannot install the file: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno)));
        else
            downloadFile_->setAutoRemove(false);
    }
    downloadFile_.reset();  // removes a download that was not installed
    if (!problem.isEmpty()) {
        LC_LOG_WARN("Download failed! Error - %s", qUtf8Printable(shortened(problem)));
        showFailure(detailKey);
        finishInstall("rss.update.fail.download");
        return;
    }
    LC_LOG_INFO("downloadDidFinish");
    // The file is in place and its path stored before the notification goes out, so observers that
    // look up the path find the new file.
    services_.defaults.set(installKind_->pathKey.toStdString(), destination.toStdString());
    services_.notifications.post(installKind_->notification, platform::senderOf(this));
    // The entry chosen when the install began, whatever is chosen now.
    if (const auto installed = updates_.find(installGuid_); installed != updates_.end()) {
        installed->second.installed = true;
        store();
    }
    // The installed entry has left the list, so its selection goes too; another update chosen
    // meanwhile stays selected.
    if (selectedUpdate_ == installGuid_) selectedUpdate_.reset();
    finishInstall("rss.update.success.download");
}

// Has to come last in an install: it clears installKind_ and installGuid_, which downloadEnded
// uses until then. The recount takes a newly installed entry out of the updates' number.
void PNNewsController::finishInstall(const char* statusKey) {
    updateStatus_ = text(statusKey);
    installing_ = false;
    installKind_ = nullptr;
    installGuid_.clear();
    recount();
    emit changed();
}
