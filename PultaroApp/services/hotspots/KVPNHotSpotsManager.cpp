/*
 * Runs hotspot loads one at a time on the worker queue and answers the catalog's questions from
 * the store between them. The launch and the update each build a request and hand it to
 * startLoad(), which closes the store and queues the work; the result comes back through the
 * scheduler to finishLoad(), which reopens the store, tells the readers and then reports a
 * failure. loading_ and store_ tie the two halves together: the catalog methods reach the store
 * only through readableStore(). Only finishLoad() opens the store, so the answers stay empty until
 * the first load has ended.
 */
#include "PultaroApp/services/hotspots/KVPNHotSpotsManager.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/foundation/operations/KVOperationQueue.h"
#include "PultaroApp/regional/RegionalTexts.h"
#include "PultaroApp/services/hotspots/HotspotStoreQueries.h"
#include "PultaroApp/services/hotspots/KVPNHotSpotsStore.h"
#include "logcore/LCLogMacros.h"

using pn::hotspots::HotspotLoadRequest;
using pn::hotspots::HotspotLoadResult;

namespace {

// An unset key equals no text, so both tests in gestionHotSpots() are false on fresh settings:
// stored hotspots are kept and the shipped list is the source.
bool reads(const platform::Defaults& defaults, const QString& key, const char* value) {
    return defaults.string(key.toStdString()) == std::string(value);
}

}  // namespace

KVPNHotSpotsManager::KVPNHotSpotsManager(Environment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)) {
    env_.notifications.addObserver(this, KVNewUpdateHotSpotsAvailableNotification, {},
                                   [this](const platform::Notification&) { UpdateHotSpots(); });
}

KVPNHotSpotsManager::~KVPNHotSpotsManager() {
    // The running load holds the same flag through its request, so it can still read it once the
    // manager is gone.
    stop_->store(true);
    env_.notifications.removeObserver(this);
    // The stopped load's end never reaches a manager: what reads the flag
    // until the next launch must not wait on a load that is over.
    if (loading_) env_.defaults.setRebuildable(KVRSSHotSpotsLoadingKey.toStdString(), "NO");
}

QString KVPNHotSpotsManager::text(const QString& key) const {
    return env_.localize ? env_.localize(key) : pn::regional::localizedString(key);
}

QString KVPNHotSpotsManager::storePath() const { return pn::hotspotstore::storePath(env_.supportFolder); }

QString KVPNHotSpotsManager::shippedListPath() const {
    // The whole name is lowered, not just its arguments: zone "EU" and subzone "ES" give
    // "hotspot-list-eu-es.xml".
    const QString name =
        QStringLiteral("hotspot-list-%1-%2.xml").arg(env_.regional.zone(), env_.regional.subZone()).toLower();
    return QDir(env_.resourcesFolder).filePath(QStringLiteral("regional-info/") + name);
}

// ---- loading

void KVPNHotSpotsManager::gestionHotSpots() {
    if (loading_) return;
    HotspotLoadRequest request;
    // Only the exact text "false" drops the stored hotspots. finishLoad() writes "true" after
    // every outcome but KeptStored, so one "false" asks for one reload.
    request.keepStoredHotspots = !reads(env_.defaults, KVRSSDidHotSpotsLoadKey, "false");
    // startLoad() leaves this flag at "true" once an update has replaced the store, so later
    // launches name the update's file and not the shipped list.
    if (reads(env_.defaults, KVRSSDidHotSpotsUpdateKey, "true")) {
        request.listPath = QString::fromStdString(
            env_.defaults.string(KVRSSHotSpotsUpdateFileKey.toStdString()).value_or(std::string()));
    } else if (QFileInfo::exists(shippedListPath())) {
        request.listPath = shippedListPath();
    }
    // An update flag without a stored path ends here as no list at all; the shipped list is not
    // tried in its place.
    if (request.listPath && request.listPath->isEmpty()) request.listPath.reset();
    startLoad(std::move(request), false);
}

void KVPNHotSpotsManager::UpdateHotSpots() {
    if (loading_) {
        LC_LOG_WARN("A hotspot update arrived while the hotspots load: not taken");
        return;
    }
    const std::string path = env_.defaults.string(KVRSSHotSpotsUpdateFileKey.toStdString()).value_or(std::string());
    HotspotLoadRequest request;
    if (!path.empty()) request.listPath = QString::fromStdString(path);
    startLoad(std::move(request), true);
}

void KVPNHotSpotsManager::startLoad(HotspotLoadRequest request, bool update) {
    // Paths and subzone are taken here, on the interface thread, so the worker needs nothing from
    // the manager.
    request.storePath = storePath();
    request.subzone = env_.regional.subZone();
    request.stop = stop_;
    // The worker records a replacement at once: the interface thread may never
    // see the load's end (the application quitting).
    platform::Defaults& defaults = env_.defaults;
    // Runs on the worker, perhaps after the manager is gone, so it captures the settings and not
    // this. A list without a date leaves the earlier date standing, and a launch load never
    // touches the update flag.
    request.replaced = [&defaults, update](const std::optional<QString>& shownDate) {
        if (shownDate) defaults.set(KVDateHotSpotsKey.toStdString(), shownDate->toStdString());
        if (update) defaults.set(KVRSSDidHotSpotsUpdateKey.toStdString(), "true");
    };
    // Set before the notification below, so a reader that asks again on receiving it already gets
    // empty answers.
    loading_ = true;
    // Every launch loads again and sets the flag anew: it rides with the next
    // write of the settings, and a load that ends before that writes nothing.
    env_.defaults.setRebuildable(KVRSSHotSpotsLoadingKey.toStdString(), "YES");
    // Readers let go first; the worker may then replace the file.
    env_.notifications.post(KVFreeCoreDataObjectsNotification, platform::senderOf(this));
    store_.reset();
    // The task may outlive the manager, so it takes the scheduler by reference from outside env_
    // and reaches the manager only through this pointer, which is tested on the interface thread,
    // where the manager lives and is destroyed.
    QPointer<KVPNHotSpotsManager> self(this);
    platform::Scheduler& scheduler = env_.scheduler;
    env_.worker.addTask([request = std::move(request), update, self, &scheduler] {
        HotspotLoadResult result = pn::hotspots::runHotspotLoad(request);
        scheduler.soon([self, result = std::move(result), update] {
            if (self) self->finishLoad(result, update);
        });
    });
}

void KVPNHotSpotsManager::finishLoad(const HotspotLoadResult& result, bool update) {
    using Outcome = HotspotLoadResult::Outcome;
    // Done for every outcome, since startLoad() closed the store whatever the load then did; the
    // path now holds either the old hotspots or the new ones.
    openStore();
    switch (result.outcome) {
        case Outcome::KeptStored:
            LC_LOG_INFO("%d stored hotspots kept", result.hotspots);
            break;
        case Outcome::Replaced:
            LC_LOG_INFO("%d hotspots loaded", result.hotspots);
            break;
        case Outcome::NoList:
            LC_LOG_INFO("No hotspot list to load");
            break;
        case Outcome::Unreadable:
            LC_LOG_ERROR("The hotspot list is not taken: %s", qUtf8Printable(result.problem));
            break;
        case Outcome::WrongCountry:
            LC_LOG_ERROR("The hotspot list is not taken: %s", qUtf8Printable(result.problem));
            break;
        case Outcome::StoreFailed:
            LC_LOG_ERROR("The hotspots could not be stored: %s", qUtf8Printable(result.problem));
            break;
        case Outcome::Stopped:
            LC_LOG_INFO("The hotspot load was stopped");
            break;
    }
    if (result.outcome != Outcome::KeptStored) env_.defaults.set(KVRSSDidHotSpotsLoadKey.toStdString(), "true");
    // Must come before the notification: readableStore() is null while this is true, and readers
    // that bind on it would find empty lists.
    loading_ = false;
    env_.defaults.setRebuildable(KVRSSHotSpotsLoadingKey.toStdString(), "NO");
    env_.notifications.post(KVBindControlsNotification, platform::senderOf(this));
    emit loadFinished();

    // Told once the readers have the old or new hotspots back.
    if (result.outcome == Outcome::WrongCountry) {
        env_.alerts.runWarningAlert(QStringLiteral("error.invalid.response.cz.title"),
                                    QStringLiteral("update.hotspots.countrycode.error"), {QStringLiteral("OK")});
    } else if (result.outcome == Outcome::StoreFailed) {
        presentError(KVHotspotsSaveErrorCode, QStringLiteral("error.hotspots.not.saved.title"),
                     QStringLiteral("error.hotspots.not.saved.msg"));
    } else if (result.outcome == Outcome::Unreadable && update) {
        presentError(KVHotspotsUnreadableErrorCode, QStringLiteral("error.hotspots.unreadable.title"),
                     QStringLiteral("error.hotspots.unreadable.msg"));
    }
}

void KVPNHotSpotsManager::presentError(int code, const QString& titleKey, const QString& messageKey) {
    Error error{Error::kPultaroErrorDomain, code, {}};
    error.userInfo.insert(Error::kLocalizedDescriptionKey, text(titleKey));
    error.userInfo.insert(Error::kLocalizedRecoverySuggestionKey, text(messageKey));
    env_.alerts.presentError(error);
}

void KVPNHotSpotsManager::openStore() {
    pn::hotspotstore::OpenedStore opened = pn::hotspotstore::openStore(storePath());
    if (!opened.database) LC_LOG_ERROR("No hotspot store: %s", qUtf8Printable(opened.error));
    // On failure this is null, and the catalog then answers empty although no load is running.
    store_ = std::move(opened.database);
}

// ---- the catalog

int KVPNHotSpotsManager::countOfHotSpots() const {
    // Null during a load or when the store could not be opened, so 0 does not prove that the store
    // is empty.
    objectstore::Database* db = readableStore();
    return db ? pn::hotspotstore::hotspotCount(*db) : 0;
}

QStringList KVPNHotSpotsManager::stateNames() const {
    objectstore::Database* db = readableStore();
    return db ? pn::hotspotstore::stateNames(*db) : QStringList();
}

QStringList KVPNHotSpotsManager::typeNames() const {
    objectstore::Database* db = readableStore();
    return db ? pn::hotspotstore::typeNames(*db) : QStringList();
}

QStringList KVPNHotSpotsManager::cityNames(const pn::hotspots::HotspotNarrowing& narrowing) const {
    objectstore::Database* db = readableStore();
    return db ? pn::hotspotstore::cityNames(*db, narrowing) : QStringList();
}

QStringList KVPNHotSpotsManager::zipCodes(const pn::hotspots::HotspotNarrowing& narrowing) const {
    objectstore::Database* db = readableStore();
    return db ? pn::hotspotstore::zipCodes(*db, narrowing) : QStringList();
}

std::vector<pn::hotspots::HotspotRow> KVPNHotSpotsManager::search(const pn::hotspots::HotspotQuery& query) const {
    objectstore::Database* db = readableStore();
    if (!db) return {};
    return pn::hotspotstore::search(*db, query);
}
