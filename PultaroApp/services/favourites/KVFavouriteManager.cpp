#include "PultaroApp/services/favourites/KVFavouriteManager.h"

#include <algorithm>

#include "PultaroApp/services/favourites/FavouriteFileImport.h"
#include "PultaroApp/services/favourites/FavouriteTarget.h"
#include "PultaroApp/services/favourites/KVFavouriteStore.h"
#include "PultaroApp/services/favourites/KVSystemFavourite.h"
#include "logcore/LCLogMacros.h"

KVFavouriteManager::KVFavouriteManager(Environment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)) {
    env_.addStoreWhenConfigured(this, KVFavouritesConfigurationName, pn::favouritestore::favouritesModel());
    env_.notifications.addObserver(this, KVNewUpdateFavoritoAvailableNotification, {},
                                   [this](const platform::Notification&) { UpdateFavorites(); });
}

KVFavouriteManager::~KVFavouriteManager() { env_.notifications.removeObserver(this); }

objectstore::Database* KVFavouriteManager::store() const {
    return env_.coreData.managedObjectContext().database(KVFavouritesConfigurationName.toStdString());
}

// ---- the list

int KVFavouriteManager::indexOfFavourite(const KVFavourite* favourite) const {
    for (size_t i = 0; i < favourites_.size(); ++i) {
        if (favourites_[i].get() == favourite) return static_cast<int>(i);
    }
    return -1;
}

void KVFavouriteManager::insertObjectInFavouritesAtIndex(FavouritePointer favourite, int index) {
    favourites_.insert(favourites_.begin() + index, std::move(favourite));
    emit favouriteInserted(index);
}

KVFavouriteManager::FavouritePointer KVFavouriteManager::removeObjectFromFavouritesAtIndex(int index) {
    FavouritePointer removed = std::move(favourites_.at(size_t(index)));
    favourites_.erase(favourites_.begin() + index);
    emit favouriteRemoved(index);
    return removed;
}

void KVFavouriteManager::appendFavourite(FavouritePointer favourite) {
    insertObjectInFavouritesAtIndex(std::move(favourite), countOfFavourites());
}

void KVFavouriteManager::removeOperatorFavourites() {
    removeEntriesFromTheBack(favourites_, [](const KVFavourite& favourite) { return !favourite.isUserDefined(); },
                             [this](int index) { removeObjectFromFavouritesAtIndex(index); });
}

// ---- loading

void KVFavouriteManager::loadFavourites() {
    isuserdefault_ = env_.regional.isDefaultUser();
    rebuildList(env_.defaults.string(KVRSSDidFavoriteUpdateKey.toStdString()) == std::string("true"));

    const bool tarvo = env_.regional.isTarvo();
    if (favourites_.empty() && !tarvo) {
        Error error{Error::kPultaroErrorDomain, KVNoFavouritesErrorCode, {}};
        error.userInfo.insert(Error::kLocalizedDescriptionKey, text(QStringLiteral("error.no.favourites.title")));
        error.userInfo.insert(Error::kLocalizedRecoverySuggestionKey, text(QStringLiteral("error.no.favourites.msg")));
        env_.alerts.presentErrorAndTerminate(error);
        return;
    }
    if (!defaultFavourite() && !tarvo && !favourites_.empty()) {
        env_.defaults.set(KVDefaultFavouriteIDKey.toStdString(), favourites_.front()->favouriteID().toStdString());
    }
}

void KVFavouriteManager::emptyList() {
    removeEntriesFromTheBack(favourites_, [](const KVFavourite&) { return true; },
                             [this](int index) { removeObjectFromFavouritesAtIndex(index); });
}

bool KVFavouriteManager::appendUpdateEntries() {
    // The update itself puts the regional favourites back when it gives none
    // it may take: it also runs alone, when an update arrives.
    UpdateFavorites();
    return true;
}

void KVFavouriteManager::loadRegionalFavourites() {
    for (const XmlElementView& list : env_.regional.favouritesXMLElements(isuserdefault_)) {
        for (const XmlElementView& element : list.descendantsNamed("favorite")) {
            auto favourite = std::make_shared<KVSystemFavourite>();
            if (!codec_.loadFavourite(*favourite, element)) {
                LC_LOG_ERROR("ERROR: Invalid Favourite definition found");
                continue;
            }
            appendFavourite(std::move(favourite));
        }
    }
}

void KVFavouriteManager::loadUserDefinedFavourites() {
    objectstore::Database* db = store();
    if (!db) {
        LC_LOG_WARN("No favourites store: no user favourites");
        return;
    }
    QString error;
    auto stored = pn::favouritestore::fetchAll(*db, &error);
    if (!stored) {
        LC_LOG_ERROR("The user favourites cannot be read: %s", qUtf8Printable(error));
        return;
    }
    for (auto& favourite : *stored) appendFavourite(FavouritePointer(std::move(favourite)));
}

void KVFavouriteManager::UpdateFavorites() {
    const std::string path = env_.defaults.string(KVRSSFavoriteUpdateFileKey.toStdString()).value_or(std::string());
    QString error;
    auto update = path.empty() ? std::nullopt : codec_.UpdateFavourites(QString::fromStdString(path), &error);
    if (!update) {
        // A file that cannot be read changes nothing: the operator favourites
        // in the list stay, and with none there (at start-up) the regional
        // ones stand in.
        LC_LOG_ERROR("The favourites update %s is not taken: %s", path.c_str(), qUtf8Printable(error));
        const bool anyOperator = std::any_of(favourites_.begin(), favourites_.end(),
                                             [](const FavouritePointer& f) { return !f->isUserDefined(); });
        if (!anyOperator) loadRegionalFavourites();
        return;
    }
    removeOperatorFavourites();
    int taken = 0;
    for (auto& favourite : *update) {
        // A downloaded file is as much outside input as an exchange file:
        // the same target check, and never a sign-on with the user's data.
        favourite->setSendUserData(false);
        const KVSubFavourite* sub = favourite->subFavourite();
        if (const QString problem = sub ? pn::favouritetarget::problemWithTarget(sub->file(), sub->url()) : QString();
            !problem.isEmpty()) {
            LC_LOG_WARN("The update's favourite %s is left out: %s", qUtf8Printable(favourite->name()),
                        qUtf8Printable(problem));
            continue;
        }
        appendFavourite(FavouritePointer(std::move(favourite)));
        ++taken;
    }
    if (taken == 0) loadRegionalFavourites();
    env_.notifications.post(KVFavouritesDidLoadNotification, platform::senderOf(this));
    env_.defaults.set(KVRSSDidFavoriteUpdateKey.toStdString(), "true");
}

// ---- making, importing, removing

namespace {

// The name-clash question's buttons: Cancel (0), then Replace.
const QString kReplaceButton = QStringLiteral("favorites.import.button.replace");
constexpr int kReplaceAnswer = 1;

}  // namespace

KVUserDefinedFavourite* KVFavouriteManager::createNewUserDefinedFavourite() {
    auto favourite = std::make_shared<KVUserDefinedFavourite>();
    favourite->addEmptySubFavourite();
    const XmlElementView model = env_.regional.favouriteTemplateXMLElement(isuserdefault_);
    if (!model || !codec_.loadFavourite(*favourite, model)) {
        LC_LOG_ERROR("ERROR: Creating subFavourite Favourite");
        return nullptr;
    }
    favourite->setName(text(QStringLiteral("NewFavoriteName")));
    favourite->setName(uniqueNameForFavourite(*favourite));
    favourite->setSendUserData(false);
    KVSubFavourite* sub = favourite->subFavourite();
    sub->setUrl(QStringLiteral(""));
    sub->setFile(QStringLiteral(""));
    sub->setUrlOrFile(QStringLiteral(""));
    sub->setUseConnection(false);
    sub->setShowAsService(false);
    sub->setType(KVFavouriteTypeWeb);
    KVUserDefinedFavourite* made = favourite.get();
    appendFavourite(std::move(favourite));
    return made;
}

FavouriteImport KVFavouriteManager::createNewUserDefinedFavouriteFromFile(const QString& path) {
    FavouriteImport answer;
    pn::favouriteimport::FavouriteFileRead read = pn::favouriteimport::readFavouriteFile(codec_, path);
    answer.problem = read.problem;
    if (!read.favourite) return answer;
    std::shared_ptr<KVUserDefinedFavourite> favourite = std::move(read.favourite);

    if (KVFavourite* other = favouriteisUniqueTheNameOfFavourite(*favourite)) {
        // An operator favourite cannot be replaced: the user is only told.
        // Cancel comes first, so Return (or no one to answer) keeps the
        // user's own favourite.
        const bool replaceable = other->isUserDefined();
        const QStringList buttons = replaceable ? QStringList{QStringLiteral("ca.cancelar"), kReplaceButton}
                                                : QStringList{QStringLiteral("OK")};
        const int chosen = env_.alerts.runWarningAlert(QStringLiteral("error.name.file.favourite"),
                                                       QStringLiteral("error.name.file.favourite.text"), buttons);
        if (!replaceable || chosen != kReplaceAnswer) {
            answer.outcome = FavouriteImport::Outcome::NotImported;
            return answer;
        }
        removeFavourite(favouriteFromName(favourite->name()));
    }
    answer.outcome = FavouriteImport::Outcome::Imported;
    answer.favourite = favourite.get();
    appendFavourite(std::move(favourite));
    return answer;
}

bool KVFavouriteManager::importFavouriteDocument(const QString& path) {
    const FavouriteImport imported = createNewUserDefinedFavouriteFromFile(path);
    if (imported.outcome == FavouriteImport::Outcome::Refused) {
        LC_LOG_WARN("Favourite file %s refused: %s", qUtf8Printable(path), qUtf8Printable(imported.problem));
        Error error{Error::kKOVAErrorDomain, KVFavouriteFileErrorCode, {}};
        error.userInfo.insert(Error::kLocalizedDescriptionKey,
                              text(QStringLiteral("error.invalid.format.file.favourite.name.title")));
        error.userInfo.insert(Error::kLocalizedRecoverySuggestionKey,
                              text(QStringLiteral("error.invalid.format.file.favourite.name.msg")));
        env_.alerts.presentError(error);
        return false;
    }
    if (imported.outcome != FavouriteImport::Outcome::Imported) return false;
    QString why;
    if (!save(&why)) {
        // The store's own words are for the log, not for the user.
        LC_LOG_ERROR("The favourite imported from %s was not saved: %s", qUtf8Printable(path), qUtf8Printable(why));
        Error error{Error::kPultaroErrorDomain, KVFavouriteSaveErrorCode, {}};
        error.userInfo.insert(Error::kLocalizedDescriptionKey, text(QStringLiteral("error.save.favourites.title")));
        error.userInfo.insert(Error::kLocalizedRecoverySuggestionKey,
                              text(QStringLiteral("favorites.window.error.not.saved.msg")));
        env_.alerts.presentError(error);
        return false;
    }
    LC_LOG_INFO("Imported a favourite from %s", qUtf8Printable(path));
    return true;
}

void KVFavouriteManager::removeFavourite(const KVFavourite* favourite) {
    const int index = indexOfFavourite(favourite);
    if (index < 0) return;
    FavouritePointer removed = removeObjectFromFavouritesAtIndex(index);
    if (auto* user = dynamic_cast<KVUserDefinedFavourite*>(removed.get()); user && user->objectId())
        removedFromStore_.push_back(*user->objectId());
}

// ---- names

KVFavourite* KVFavouriteManager::favouriteFromName(const QString& name) const {
    const int index = indexOfFavouriteWithName(name);
    return index < 0 ? nullptr : favourites_[size_t(index)].get();
}

int KVFavouriteManager::indexOfFavouriteWithName(const QString& name) const {
    for (size_t i = 0; i < favourites_.size(); ++i) {
        if (favourites_[i]->name() == name) return static_cast<int>(i);
    }
    return -1;
}

QString KVFavouriteManager::uniqueNameForFavourite(const KVFavourite& favourite) const {
    auto taken = [&](const QString& name) {
        return std::any_of(favourites_.begin(), favourites_.end(), [&](const FavouritePointer& other) {
            return other.get() != &favourite && other->name() == name;
        });
    };
    const QString name = favourite.name();
    if (!taken(name)) return name;
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1 %2").arg(name).arg(n);
        if (!taken(candidate)) return candidate;
    }
}

KVFavourite* KVFavouriteManager::favouriteisUniqueTheNameOfFavourite(const KVFavourite& favourite) const {
    for (const FavouritePointer& other : favourites_) {
        if (other.get() != &favourite && other->name() == favourite.name()) return other.get();
    }
    return nullptr;
}

bool KVFavouriteManager::isUniqueTheNameOfFavourite(const KVFavourite& favourite) const {
    return favouriteisUniqueTheNameOfFavourite(favourite) == nullptr;
}

// ---- the default favourite

KVFavourite* KVFavouriteManager::defaultFavourite() const {
    const auto id = env_.defaults.string(KVDefaultFavouriteIDKey.toStdString());
    if (!id || id->empty()) return nullptr;
    const QString wanted = QString::fromStdString(*id);
    for (const FavouritePointer& favourite : favourites_) {
        if (favourite->favouriteID() == wanted) return favourite.get();
    }
    return nullptr;
}

void KVFavouriteManager::setDefaultFavourite(const KVFavourite& favourite) {
    // A user favourite has its id once it is stored.
    if (favourite.favouriteID().isEmpty() && !save()) {
        LC_LOG_ERROR("The default favourite cannot be kept: it could not be stored");
        return;
    }
    env_.defaults.set(KVDefaultFavouriteIDKey.toStdString(), favourite.favouriteID().toStdString());
    LC_LOG_INFO("Notificando el cambio de Favourite por defecto");
    env_.notifications.post(KVFavouritesDefaultChangedNotification, platform::senderOf(this));
}

// ---- saving

bool KVFavouriteManager::save(QString* error) {
    objectstore::Database* db = store();
    if (!db) {
        if (error) *error = text(QStringLiteral("error.favourites.store.unavailable"));
        return false;
    }
    std::vector<KVUserDefinedFavourite*> users;
    for (const FavouritePointer& favourite : favourites_) {
        if (auto* user = dynamic_cast<KVUserDefinedFavourite*>(favourite.get())) users.push_back(user);
    }
    QString why;
    if (!pn::favouritestore::save(*db, users, removedFromStore_, &why)) {
        LC_LOG_ERROR("The favourites could not be saved: %s", qUtf8Printable(why));
        if (error) *error = why;
        return false;
    }
    removedFromStore_.clear();
    return true;
}
