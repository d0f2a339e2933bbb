// Loading, migration and the operator update of KVProfileManager.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <algorithm>

#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/regional/profiles/KVUserDefinedProfile.h"
#include "PultaroApp/regional/profiles/ProfileText.h"
#include "logcore/LCLogMacros.h"
#include "platform/atomicfile/AtomicFile.h"
#include "platform/atomicfile/SetAside.h"
#include "platform/pattern/PatternMatch.h"
#include "platform/plist/PropertyList.h"
#include "sysconfig/DialupRequestRules.h"
#include "sysconfig/VantrelRequest.h"

namespace {

// Values of the previous generation's preferences, read as leniently as it wrote them.
QString textValue(const plist::Dictionary& entry, const char* key) {
    auto it = entry.find(key);
    const std::string* text = it == entry.end() ? nullptr : it->second.asString();
    return text ? QString::fromStdString(*text) : QString();
}

std::int64_t integerValue(const plist::Dictionary& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end()) return 0;
    if (auto number = it->second.asInteger()) return *number;
    if (auto flag = it->second.asBoolean()) return *flag ? 1 : 0;
    if (auto real = it->second.asReal()) return static_cast<std::int64_t>(*real);
    if (auto text = it->second.asString()) return platform::leadingInteger(QString::fromStdString(*text));
    return 0;
}

// Why a stored password that decoded to `clear` (null: it did not) can be of
// no use; null when it can. The helper tool refuses at every connect what
// its account rule refuses; a password stored without the key mostly
// decodes to such characters.
const char* whyPasswordIsOfNoUse(const QString& clear) {
    namespace toolrequest = sysconfig::toolrequest;
    if (clear.isNull()) return "damaged, or not written with the key";
    const toolrequest::TextFault fault = toolrequest::DialupTextFault(
        toolrequest::DialupKeyNamed(toolrequest::kPasswordKey)->kind, clear.toStdString());
    return fault == toolrequest::TextFault::None ? nullptr : toolrequest::DialupTextFaultText(fault);
}

bool boolValue(const plist::Dictionary& entry, const char* key) {
    auto it = entry.find(key);
    if (it != entry.end()) {
        if (const std::string* text = it->second.asString()) {
            const QString t = QString::fromStdString(*text).trimmed();
            return t.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0 ||
                   t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
                   platform::leadingInteger(t) != 0;
        }
    }
    return integerValue(entry, key) != 0;
}

}  // namespace

void KVProfileManager::loadProfiles() {
    const QScopedValueRollback<bool> rebuilding(rebuildingList_, true);
    rebuildList(env_.defaults.string(KVRSSDidProfileUpdateKey.toStdString()) == std::string("true"));

    if (profiles_.empty()) {
        env_.alerts.presentErrorAndTerminate(Error{Error::kPultaroErrorDomain, KVNoProfileErrorCode, {}});
        return;
    }

    std::optional<QStringList> order = storedOrder();
    if (order) {
        // The files give names back trimmed of blanks; a name the user gave
        // with blanks went into the order as given.
        QStringList kept;
        for (const QString& name : *order) kept << pn::profiletext::trimBlanks(name);
        if (kept != *order && checkOrderedValues(kept)) storeOrder(kept);
        order = kept;
    }
    if (!order || !checkOrderedValues(*order)) addAllProfilesToOrderProfiles();
    if (!defaultProfile()) {
        const QString first = order && !order->isEmpty() ? order->first() : profiles_.front()->name();
        env_.defaults.set(KVDefaultProfileIDKey.toStdString(), first.toStdString());
    }
    loadOldVersionProfiles();
    env_.notifications.post(KVProfilesDidLoadNotification, platform::senderOf(this));
}

void KVProfileManager::emptyList() {
    removeEntriesFromTheBack(profiles_, [](const KVProfilev2&) { return true; },
                             [this](int index) { removeObjectFromProfilesAtIndex(index); });
}

bool KVProfileManager::appendUpdateEntries() {
    QString error;
    auto update = readUpdateProfiles(&error);
    if (!update || update->empty()) {
        // Only logged: the regional profiles stand in, and an alert would
        // come back at every launch until the next update arrives.
        LC_LOG_WARN("Operator update unusable, using the regional profiles: %s", qUtf8Printable(error));
        return false;
    }
    for (auto& profile : *update) appendProfile(std::move(profile));
    return true;
}

void KVProfileManager::loadRegionalProfiles() {
    for (const XmlElementView& element : env_.regional.profilesXMLElements()) {
        auto copy = element.copy();
        auto profile = std::make_shared<KVSystemProfilev2>(QStringLiteral("aName"));
        if (!copy || !codec_.loadProfile(*profile, copy->document_element()) || profile->name().isEmpty()) {
            LC_LOG_VERBOSE("ERROR: Invalid Profile definition found");
            continue;
        }
        appendProfile(std::move(profile));
    }
}

std::optional<std::vector<KVProfileManager::ProfilePointer>> KVProfileManager::readUpdateProfiles(
    QString* error) const {
    const auto path = env_.defaults.string(KVRSSConnectionUpdateFileKey.toStdString());
    if (!path || path->empty()) {
        if (error) *error = QStringLiteral("no update file is known");
        return std::nullopt;
    }
    auto read = codec_.UpdateProfiles(QString::fromStdString(*path), error);
    if (!read) return std::nullopt;
    std::vector<ProfilePointer> profiles;
    for (auto& profile : *read) profiles.push_back(std::move(profile));
    return profiles;
}

void KVProfileManager::loadUserDefinedProfiles() {
    const QString path = userProfilesPath();
    const std::string nativePath = QFile::encodeName(path).toStdString();
    // A save killed before its rename leaves its temporary behind; loading
    // comes before anything is saved again.
    atomicfile::removeLeftoverTemporaries(nativePath);
    damagedFileInPlace_ = false;
    QString error;
    if (auto read = codec_.importProfiles(path, &error)) {
        for (auto& profile : *read) appendProfile(std::move(profile));
    } else if (!error.isEmpty() && QFileInfo(path).isFile()) {
        // Saving now would replace the user's profiles with nothing; the
        // damaged file is kept aside for whoever can mend it, beside any
        // copy set aside earlier. When it cannot be moved, nothing is
        // written over it: migration waits for a later launch.
        const atomicfile::AsideResult aside = atomicfile::setAside(nativePath, "unreadable");
        if (aside) {
            LC_LOG_ERROR("%s; kept as %s", qUtf8Printable(error), aside.path.c_str());
        } else {
            LC_LOG_ERROR("%s; %s", qUtf8Printable(error), aside.message.c_str());
            damagedFileInPlace_ = true;
        }
        presentFailure(QStringLiteral("error.profiles.not.read"), error);
        if (damagedFileInPlace_) return;
    }

    // Only entries that are now in the list may go; the others are tried again at the next launch.
    std::vector<KVUserDefinedProfile> consumed;
    bool moved = false;
    for (const auto& old : readVersionOneProfiles()) {
        const OldProfileFate fate = migrateUserDefinedProfile(old);
        if (fate != OldProfileFate::NotMigrated) {
            consumed.push_back(old);
            moved = moved || fate == OldProfileFate::Migrated;
        } else {
            LC_LOG_WARN("Old profile %s not migrated; kept for a later launch",
                        qUtf8Printable(pn::profiletext::quotedName(old.name)));
        }
    }

    // The file is replaced only when a migration added to it: at a start
    // with nothing to move it stays as it is.
    QString saveError;
    if (moved && !saveUserDefinedProfiles(&saveError)) {
        presentFailure(QStringLiteral("error.profiles.not.saved"), saveError);
        return;  // the old entries stay until their profiles are safely written
    }
    if (!consumed.empty()) deleteVersionOneProfiles(consumed);
}

std::vector<KVUserDefinedProfile> KVProfileManager::readVersionOneProfiles() {
    objectstore::Database* db =
        env_.coreData.managedObjectContext().database(KVProfilesConfigurationName.toStdString());
    if (!db) return {};
    QString error;
    auto profiles = KVUserDefinedProfile::allUserDefinedProfilesInContext(*db, &error);
    if (!profiles) {
        LC_LOG_ERROR("Cannot read the old profiles: %s", qUtf8Printable(error));
        return {};
    }
    return std::move(*profiles);
}

void KVProfileManager::deleteVersionOneProfiles(const std::vector<KVUserDefinedProfile>& migrated) {
    objectstore::Database* db =
        env_.coreData.managedObjectContext().database(KVProfilesConfigurationName.toStdString());
    if (!db) return;
    std::vector<objectstore::ObjectId> ids;
    for (const auto& old : migrated) ids.push_back(old.objectId);
    QString error;
    if (!KVUserDefinedProfile::deleteProfiles(*db, ids, &error)) {
        presentFailure(QStringLiteral("error.profiles.old.not.removed"), error);
    }
}

KVProfileManager::OldProfileFate KVProfileManager::migrateUserDefinedProfile(
    const KVUserDefinedProfile& old) {
    // Names are trimmed as the profiles file trims them when it is read back.
    const QString name = pn::profiletext::trimBlanks(old.name);
    if (!name.isEmpty() && profileFromName(name)) return OldProfileFate::AlreadyPresent;
    // A damaged entry with several sub-profiles still gives its first one.
    const KVUserDefinedSubProfile* source = old.subProfiles.empty() ? nullptr : &old.subProfiles.front();
    KVUserDefinedProfilev2* profile = createNamedUserProfile(name);
    if (!profile) return OldProfileFate::NotMigrated;
    KVSubProfilev2* sub = profile->subProfile();
    if (source) {
        sub->setLogin(source->login);
        carryStoredPassword(*profile, source->password);
        sub->setAskPassword(source->askPassword);
        sub->setApn(source->apn);
        sub->setUseDNS(source->useDNS);
        sub->setPrimaryDNS(source->primaryDNS);
        sub->setSecondaryDNS(source->secondaryDNS);
        sub->setSearchDomains(source->searchDomains);
        sub->setUseProxy(source->useProxy);
        sub->setProxyAddress(source->proxyAddress);
        sub->setProxyPort(source->proxyPort);
        sub->setHttpProxyAddress(source->proxyAddress);
        sub->setHttpProxyPort(source->proxyPort);
    }
    sub->setUseBypassLocalAddresses(false);
    sub->setSameProxyConfiguration(false);
    sub->setUseFTPPassiveMode(false);
    return keptIfWritable(*profile);
}

void KVProfileManager::loadOldVersionProfiles() {
    const QString path = env_.oldPreferencesPath;
    // Nothing imported could be saved while a damaged profiles file stands.
    if (path.isEmpty() || !QFileInfo::exists(path) || damagedFileInPlace_) return;
    LC_LOG_VERBOSE("Old preferences detected");
    plist::ReadResult read = plist::readXmlFile(QFile::encodeName(path).toStdString());
    const plist::Value* connections = read ? read.value->find("connections") : nullptr;
    if (!connections || !connections->asArray()) {
        LC_LOG_WARN("Old preferences without connections: %s", read.error.c_str());
        return;
    }
    bool everyImport = true;
    for (const plist::Value& entry : *connections->asArray()) {
        const plist::Dictionary* dictionary = entry.asDictionary();
        if (dictionary && boolValue(*dictionary, "erasable") &&
            importOldProfile(*dictionary) == OldProfileFate::NotMigrated) {
            everyImport = false;
        }
    }
    QString error;
    if (!saveUserDefinedProfiles(&error)) {
        presentFailure(QStringLiteral("error.profiles.not.saved"), error);
        return;  // the old file stays until its profiles are safely written
    }
    if (!everyImport) {
        // Imported entries are skipped by name next time; the others are tried again.
        LC_LOG_WARN("Old preferences kept: some of their profiles could not be imported");
        return;
    }
    QFile::remove(path);
}

KVProfileManager::OldProfileFate KVProfileManager::importOldProfile(const plist::Dictionary& entry) {
    const QString name = pn::profiletext::trimBlanks(textValue(entry, "name"));
    if (!name.isEmpty() && profileFromName(name)) return OldProfileFate::AlreadyPresent;
    KVUserDefinedProfilev2* profile = createNamedUserProfile(name);
    if (!profile) return OldProfileFate::NotMigrated;
    KVSubProfilev2* sub = profile->subProfile();
    sub->setLogin(textValue(entry, "login"));
    carryStoredPassword(*profile, textValue(entry, "password"));
    sub->setAskPassword(integerValue(entry, "askPassword") != 0);
    sub->setApn(textValue(entry, "longAPN"));
    sub->setUseDNS(!boolValue(entry, "automaticDNS"));
    sub->setPrimaryDNS(textValue(entry, "primaryDNS"));
    sub->setSecondaryDNS(textValue(entry, "secondaryDNS"));
    sub->setSearchDomains(textValue(entry, "searchDomains"));
    sub->setUseProxy(integerValue(entry, "useProxy") != 0);
    // The proxy also becomes the web proxy, the one the editor shows and the
    // profiles file keeps; the generic pair alone would not survive a save.
    const QString proxy = textValue(entry, "proxyAddress");
    const std::int64_t port = integerValue(entry, "proxyPort");
    const int proxyPort = port > 0 && port <= 65535 ? static_cast<int>(port) : 0;
    sub->setProxyAddress(proxy);
    sub->setProxyPort(proxyPort);
    sub->setHttpProxyAddress(proxy);
    sub->setHttpProxyPort(proxyPort);
    return keptIfWritable(*profile);
}

void KVProfileManager::carryStoredPassword(KVUserDefinedProfilev2& profile, const QString& stored) {
    KVSubProfilev2* sub = profile.subProfile();
    const QString clear = pn::profiletext::decodedPassword(stored);
    const char* lost = stored.isEmpty() ? nullptr : whyPasswordIsOfNoUse(clear);
    if (!lost) {
        sub->setPassword(clear);
        return;
    }
    // An empty or a wrong password would only fail at every connect, unexplained.
    LC_LOG_WARN("The stored password of profile %s is lost (%s): its next connect asks for it",
                qUtf8Printable(pn::profiletext::quotedName(profile.name())), lost);
    sub->setPassword(QString());
    sub->setAskPasswordOnce(true);
}

KVProfileManager::OldProfileFate KVProfileManager::keptIfWritable(const KVUserDefinedProfilev2& profile) {
    const QString problem = codec_.exportProblem(profile);
    if (problem.isEmpty()) return OldProfileFate::Migrated;
    // In the list it would stop every save of the profiles file; cut short,
    // a setting would be wrong in silence. It goes, and its source stays.
    const QString name = profile.name();
    LC_LOG_WARN("Old profile %s cannot be written to the profiles file: %s",
                qUtf8Printable(pn::profiletext::quotedName(name)), qUtf8Printable(problem));
    const auto at = std::find_if(profiles_.begin(), profiles_.end(),
                                 [&](const ProfilePointer& each) { return each.get() == &profile; });
    removeObjectFromProfilesAtIndex(static_cast<int>(at - profiles_.begin()));
    removeProfileFromOrderedList(name);
    return OldProfileFate::NotMigrated;
}

bool KVProfileManager::UpdateConnections() {
    QString error;
    auto update = readUpdateProfiles(&error);
    if (!update || update->empty()) {
        if (error.isEmpty()) error = QStringLiteral("the file holds no profile");
        LC_LOG_ERROR("Operator profile update refused: %s", qUtf8Printable(error));
        // A file that arrived but cannot be taken is told like a refused
        // import; no file at all means no update came.
        const auto path = env_.defaults.string(KVRSSConnectionUpdateFileKey.toStdString());
        if (path && QFileInfo(QString::fromStdString(*path)).isFile()) {
            presentFailure(QStringLiteral("error.profiles.not.updated"), error);
        }
        return false;
    }
    const QScopedValueRollback<bool> rebuilding(rebuildingList_, true);
    removeEntriesFromTheBack(profiles_, [](const KVProfilev2& profile) { return !profile.isUserDefined(); },
                             [this](int index) { removeObjectFromProfilesAtIndex(index); });
    for (auto& profile : *update) appendProfile(std::move(profile));
    keepOrderAfterUpdate();
    env_.notifications.post(KVProfilesDidLoadNotification, platform::senderOf(this));
    env_.defaults.set(KVRSSDidProfileUpdateKey.toStdString(), "true");
    return true;
}

void KVProfileManager::keepOrderAfterUpdate() {
    // Names the user had keep their place (the first stays the default when it
    // still exists); profiles new to the list follow in list order.
    QStringList order;
    for (const QString& name : profilesOrder()) {
        if (profileFromName(name) && !order.contains(name)) order << name;
    }
    for (const auto& profile : profiles_) {
        if (!order.contains(profile->name())) order << profile->name();
    }
    storeOrder(order);
    if (!order.isEmpty()) env_.defaults.set(KVDefaultProfileIDKey.toStdString(), order.first().toStdString());
}
