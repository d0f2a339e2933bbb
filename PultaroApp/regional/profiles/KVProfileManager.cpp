/*
 * Keeps the profile list in memory in step with the order of names in the user defaults, and
 * creates, imports, removes and saves user profiles. One insert and one remove method change the
 * vector and emit its signals; neither touches the order, so the method that calls them has to
 * update it. The two are linked by name alone, which is why a name is settled before it enters the
 * order and a later rename has to reach both. Creating and importing leave the list unsaved, while
 * removing a user profile or keeping a password given at connect writes the profiles file at once.
 */
#include "PultaroApp/regional/profiles/KVProfileManager.h"

#include <QDir>
#include <QFile>
#include <algorithm>

#include "PultaroApp/regional/profiles/KVUserDefinedProfile.h"
#include "PultaroApp/regional/profiles/ProfileText.h"
#include "logcore/LCLogMacros.h"

namespace {

// The name as the profiles file gives it back: trimmed of blanks. A name the
// user typed with blanks around it stays so until the next load.
QString keptName(const KVProfilev2& profile) { return pn::profiletext::trimBlanks(profile.name()); }

// The order as a log line takes it: every name escaped (names come from files).
QString loggedOrder(const QStringList& order) {
    QStringList quoted;
    for (const QString& name : order) quoted << pn::profiletext::quotedName(name);
    return quoted.join(u',');
}

}  // namespace

KVProfileManager::KVProfileManager(Environment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)) {
    // Asked for in the constructor because a configuration only counts until the main stack is
    // built. readVersionOneProfiles later looks the store up under this same configuration name.
    env_.addStoreWhenConfigured(this, KVProfilesConfigurationName, pn::versionOneProfilesModel());
    env_.notifications.addObserver(this, KVNewUpdateConnectionsAvailable, {},
                                   [this](const platform::Notification&) { UpdateConnections(); });
}

// The observer's lambda captures this, so it must not outlive the manager.
KVProfileManager::~KVProfileManager() { env_.notifications.removeObserver(this); }

QString KVProfileManager::userProfilesPath() const {
    return QDir(env_.supportFolder).filePath(KVUserProfilesFileName);
}

// `index` runs from 0 to countOfProfiles(), the latter meaning append, and is the caller's to keep
// in range. The signal follows the change, so a listener already finds the profile at that index.
void KVProfileManager::insertObjectInProfilesAtIndex(ProfilePointer profile, int index) {
    profiles_.insert(profiles_.begin() + index, std::move(profile));
    emit profileInserted(index);
}

KVProfileManager::ProfilePointer KVProfileManager::removeObjectFromProfilesAtIndex(int index) {
    // at() throws on an index out of range, before anything has changed. Moving the pointer out
    // first keeps the profile alive past the erase, so a caller can still read its name.
    ProfilePointer removed = std::move(profiles_.at(size_t(index)));
    profiles_.erase(profiles_.begin() + index);
    emit profileRemoved(index);
    return removed;
}

void KVProfileManager::appendProfile(ProfilePointer profile) {
    insertObjectInProfilesAtIndex(std::move(profile), countOfProfiles());
}

// ---- names

KVProfilev2* KVProfileManager::profileFromName(const QString& name) const {
    int index = indexOfProfileWithName(name);
    return index < 0 ? nullptr : profiles_[size_t(index)].get();
}

// Compares names exactly, blanks included, unlike the uniqueness tests below; the first match
// wins.
int KVProfileManager::indexOfProfileWithName(const QString& name) const {
    for (size_t i = 0; i < profiles_.size(); ++i) {
        if (profiles_[i]->name() == name) return static_cast<int>(i);
    }
    return -1;
}

KVProfilev2* KVProfileManager::profileFromAPN(const QString& apn) const {
    // Goes by the stored order, not the list: a name without a profile is skipped, and a profile
    // missing from the order is not found.
    for (const QString& name : profilesOrder()) {
        KVProfilev2* profile = profileFromName(name);
        if (profile && profile->subProfile() && profile->subProfile()->apn() == apn) return profile;
    }
    return nullptr;
}

QString KVProfileManager::uniqueNameForProfile(const KVProfilev2& profile) const {
    const QString name = keptName(profile);
    QStringList others;
    for (const auto& p : profiles_) {
        // The profile is left out by address, so its own name does not clash when it is already in
        // the list. One not yet appended is compared with the whole list.
        if (p.get() != &profile) others << keptName(*p);
    }
    if (!others.contains(name)) return name;
    // With "Casa" and "Casa 1" taken, "Casa" becomes "Casa 2". The number goes after the full
    // name, so a second "Casa 1" becomes "Casa 1 1".
    for (int n = 1;; ++n) {
        QString candidate = QStringLiteral("%1 %2").arg(name).arg(n);
        if (!others.contains(candidate)) return candidate;
    }
}

KVProfilev2* KVProfileManager::profileisUniqueTheNameOfProfile(const KVProfilev2& profile) const {
    const QString name = keptName(profile);
    for (const auto& p : profiles_) {
        if (p.get() != &profile && keptName(*p) == name) return p.get();
    }
    return nullptr;
}

bool KVProfileManager::isUniqueTheNameOfProfile(const KVProfilev2& profile) const {
    return profileisUniqueTheNameOfProfile(profile) == nullptr;
}

// ---- order and default

std::optional<QStringList> KVProfileManager::storedOrder() const {
    // No array under the key answers nullopt, which is not the same as a stored empty order;
    // profilesOrder() turns both into an empty list.
    auto array = env_.defaults.array(KVProfilesOrderKey.toStdString());
    if (!array) return std::nullopt;
    QStringList order;
    for (const auto& value : *array) {
        // A name of another type cannot match a profile; the order check then rebuilds it.
        const std::string* name = value.asString();
        order << (name ? QString::fromStdString(*name) : QString());
    }
    return order;
}

void KVProfileManager::storeOrder(const QStringList& order) {
    plist::Array array;
    for (const QString& name : order) array.emplace_back(name.toStdString());
    env_.defaults.set(KVProfilesOrderKey.toStdString(), std::move(array));
}

QStringList KVProfileManager::profilesOrder() const { return storedOrder().value_or(QStringList()); }

void KVProfileManager::addNewProfileToOrderedList(const QString& name) {
    QStringList order = profilesOrder();
    LC_LOG_VERBOSE("Stored Value inical es %s", qUtf8Printable(loggedOrder(order)));
    // Appended without looking for a duplicate: the name must already be settled as unique.
    order << name;
    storeOrder(order);
    LC_LOG_VERBOSE("Stored Value final es %s", qUtf8Printable(loggedOrder(order)));
}

void KVProfileManager::removeProfileFromOrderedList(const QString& name) {
    QStringList order = profilesOrder();
    // When the first name goes, the next one becomes the default, since defaultProfile() reads the
    // head of the order.
    order.removeAll(name);
    storeOrder(order);
}

void KVProfileManager::addAllProfilesToOrderProfiles() {
    QStringList order;
    for (const auto& profile : profiles_) order << profile->name();
    storeOrder(order);
}

bool KVProfileManager::checkOrderedValues(const QStringList& order) const {
    // Equal sizes plus every profile's name present make the order a permutation of the list, as
    // long as profile names differ. For profiles A and B, the order B, A passes; A, A fails on B,
    // and A, B, C fails on size.
    if (order.size() != countOfProfiles()) return false;
    return std::all_of(profiles_.begin(), profiles_.end(),
                       [&](const auto& p) { return order.contains(p->name()); });
}

KVProfilev2* KVProfileManager::defaultProfile() const {
    // Only the presence of this value counts, not the name in it. The default is whatever stands
    // first in the order, so reordering changes it without touching this key; a first name without
    // a profile gives null.
    if (!env_.defaults.value(KVDefaultProfileIDKey.toStdString())) return nullptr;
    const QStringList order = profilesOrder();
    return order.isEmpty() ? nullptr : profileFromName(order.first());
}

void KVProfileManager::setDefaultProfile(const KVProfilev2& profile) {
    // Records the name only; the profile is not moved to the front of the order.
    env_.defaults.set(KVDefaultProfileIDKey.toStdString(), profile.name().toStdString());
}

void KVProfileManager::setDefaultProfileFromName(const QString& name) {
    const QStringList order = profilesOrder();
    // With the order A, B, the name A is stored and announced, while B returns without a change or
    // a notification.
    if (order.isEmpty() || profiles_.empty() || order.first() != name) return;
    KVProfilev2* profile = profileFromName(name);
    if (!profile) return;
    setDefaultProfile(*profile);
    env_.notifications.post(KVProfilesDefaultChanged, platform::senderOf(this));
}

// ---- creating, importing, removing, saving

KVUserDefinedProfilev2* KVProfileManager::createNewUserDefinedProfile() {
    auto profile = std::make_shared<KVUserDefinedProfilev2>(QStringLiteral("aName"));
    const XmlElementView prototype = env_.regional.profileTemplateXMLElement();
    // The codec reads from a separate copy of the template, and a missing template takes the same
    // failure path as an unreadable one.
    std::unique_ptr<pugi::xml_document> copy = prototype ? prototype.copy() : nullptr;
    if (!copy || !codec_.loadProfile(*profile, copy->document_element())) {
        LC_LOG_VERBOSE("ERROR: Creating subProfile profile");
        return nullptr;
    }
    profile->setName(pn::profiletext::trimBlanks(text(QStringLiteral("New connection"))));
    // uniqueNameForProfile works from the name the profile already has, so the localised one is
    // set first. Both steps come before the append, so that listeners and the order see the final
    // name.
    profile->setName(uniqueNameForProfile(*profile));
    // Taken before the move empties the shared pointer. The list owns the profile, so the answer
    // is valid only while the list or another holder keeps it.
    KVUserDefinedProfilev2* created = profile.get();
    appendProfile(std::move(profile));
    addNewProfileToOrderedList(created->name());
    created->subProfile()->setSameProxyConfiguration(true);
    return created;
}

KVUserDefinedProfilev2* KVProfileManager::createDuplicateOfProfile(const KVProfilev2& profile,
                                                                  const KVProfileContext& context) {
    const KVSubProfilev2* source = profile.subProfileForContext(context);
    if (!source) return nullptr;
    auto copy = std::make_shared<KVUserDefinedProfilev2>(profile.name());
    KVSubProfileFields fields = source->fields();
    // A user profile applies to every SIM.
    fields.selectionCriteria = QStringLiteral("default");
    copy->subProfile()->setFields(fields);
    // The copy is not in the list yet, so its source's name counts as taken: duplicating a listed
    // "Casa" gives "Casa 1" if that is free.
    copy->setName(uniqueNameForProfile(*copy));
    KVUserDefinedProfilev2* created = copy.get();
    appendProfile(std::move(copy));
    addNewProfileToOrderedList(created->name());
    return created;
}

KVUserDefinedProfilev2* KVProfileManager::createNamedUserProfile(const QString& name) {
    KVUserDefinedProfilev2* profile = createNewUserDefinedProfile();
    if (!profile) return nullptr;
    // An old profile without a name keeps the generated one: a nameless
    // profile could never be saved.
    if (pn::profiletext::trimBlanks(name).isEmpty()) return profile;
    // The order learnt the generated name; it follows the profile to its real one.
    const QString generated = profile->name();
    // Trimmed and apart from every other name, as the file will give it back.
    profile->setName(name);
    // The profile is already in the list under its generated name but is ignored by address here.
    // " Casa " becomes "Casa", or "Casa 1" when another profile has that name.
    profile->setName(uniqueNameForProfile(*profile));
    QStringList order = profilesOrder();
    for (QString& entry : order) {
        if (entry == generated) entry = profile->name();
    }
    storeOrder(order);
    return profile;
}

int KVProfileManager::createNewUserDefinedProfileFromFile(const QString& path, QString* error) {
    // A refused file is the caller's to present, with the reason.
    auto refuse = [&](const QString& reason) {
        LC_LOG_VERBOSE("createNewUserDefinedProfileFromFile result NO");
        LC_LOG_WARN("Profile import refused: %s", qUtf8Printable(reason));
        if (error) *error = reason;
        return -1;
    };
    // Reading checks everything the validity test would, and says what is wrong.
    auto profile = std::make_shared<KVUserDefinedProfilev2>(QStringLiteral("aName"));
    QString reason;
    if (!codec_.importProfile(*profile, path, &reason)) return refuse(reason);

    // Names are compared trimmed, so the match may be spelt with blanks around it; the replacement
    // below allows for that.
    KVProfilev2* existing = profileisUniqueTheNameOfProfile(*profile);
    if (existing && !existing->isUserDefined()) {
        // An operator profile cannot be replaced by an import, so the alert offers no choice and
        // its answer is not used.
        env_.alerts.runWarningAlert(QStringLiteral("error.name.file.profile.import.system"),
                                    QStringLiteral("error.name.file.profile.text"), {QStringLiteral("OK")});
        return 2;
    }
    if (existing) {
        const int answer = env_.alerts.runWarningAlert(QStringLiteral("error.name.file.profile"),
                                                       QStringLiteral("error.name.file.profile.text"),
                                                       {QStringLiteral("OK"), QStringLiteral("ca.cancelar")});
        // Button 0 is OK; any other answer leaves the existing profile and drops the imported one.
        if (answer != 0) return 2;
        // The new profile takes the old one's place in the list and in the
        // order, so a replaced default stays the default. Nothing is saved
        // in between: the file never lacks both.
        const QString replaced = existing->name();
        // Copied before the move below empties `profile`. The replaced name is copied too, because
        // the removal may destroy `existing`, which must not be used after it.
        const QString name = profile->name();
        const int index = indexOfProfileWithName(replaced);
        removeObjectFromProfilesAtIndex(index);
        insertObjectInProfilesAtIndex(std::move(profile), index);
        if (replaced != name) {
            // The replaced name had blanks around it; the order takes the new one.
            QStringList order = profilesOrder();
            for (QString& entry : order) {
                if (entry == replaced) entry = name;
            }
            storeOrder(order);
        }
        return 0;
    }
    const QString name = profile->name();
    appendProfile(std::move(profile));
    addNewProfileToOrderedList(name);
    LC_LOG_VERBOSE("createNewUserDefinedProfileFromFile Inserto %s en index %d",
                   qUtf8Printable(pn::profiletext::quotedName(name)), countOfProfiles() - 1);
    return 0;
}

void KVProfileManager::removeProfile(const KVProfilev2* profile) {
    // Searched by address, so null or a profile no longer in the list changes nothing.
    auto it =
        std::find_if(profiles_.begin(), profiles_.end(), [&](const auto& p) { return p.get() == profile; });
    if (it == profiles_.end()) return;
    // Holding the removed profile keeps it alive for the name and the kind read below, even when
    // the list was its last owner.
    ProfilePointer removed = removeObjectFromProfilesAtIndex(static_cast<int>(it - profiles_.begin()));
    removeProfileFromOrderedList(removed->name());
    if (!removed->isUserDefined()) return;
    QString error;
    if (!saveUserDefinedProfiles(&error)) {
        // The removal stands in memory although the save failed. The former file is kept, so a
        // profile it holds comes back at the next load.
        presentFailure(QStringLiteral("error.profiles.not.saved"), error);
    }
}

void KVProfileManager::passwordGivenAtConnect(const QString& name, const QString& password) {
    KVProfilev2* profile = profileFromName(name);
    KVSubProfilev2* sub = profile && profile->isUserDefined() ? profile->subProfile() : nullptr;
    // Only a password the sub-profile actually took leads to a save; operator profiles never get
    // this far.
    if (!sub || !sub->keepPasswordGivenAtConnect(password)) return;
    QString error;
    if (!saveUserDefinedProfiles(&error)) presentFailure(QStringLiteral("error.profiles.not.saved"), error);
}

bool KVProfileManager::saveUserDefinedProfiles(QString* error) {
    const QString path = userProfilesPath();
    QString problem;
    // Tested before the empty list, whose branch would otherwise delete the damaged file that is
    // being kept.
    if (damagedFileInPlace_) {
        problem = QStringLiteral("%1 is damaged and could not be set aside; it is kept as it is").arg(path);
        LC_LOG_WARN("%s", qUtf8Printable(problem));
    } else if (profiles_.empty()) {
        // The codec writes no file for an empty list; a missing file reads as
        // one without user profiles.
        QFile file(path);
        // A file that is already missing counts as saved; only an existing one that cannot be
        // removed is a failure.
        if (!file.exists() || file.remove()) return true;
        problem = QStringLiteral("cannot remove %1: %2").arg(path, file.errorString());
        LC_LOG_WARN("%s", qUtf8Printable(problem));
    } else {
        std::vector<const KVProfilev2*> list;
        for (const auto& profile : profiles_) list.push_back(profile.get());
        QDir().mkpath(env_.supportFolder);
        if (codec_.exportProfiles(list, path, &problem)) return true;  // the codec logs a refusal
    }
    // All three failures end here with their reason; presenting it is left to the caller.
    if (error) *error = problem;
    return false;
}

void KVProfileManager::presentFailure(const QString& descriptionKey, const QString& detail) {
    Error error{Error::kPultaroErrorDomain, KVProfileFileErrorCode, {}};
    error.userInfo.insert(Error::kLocalizedDescriptionKey, text(descriptionKey));
    // The description is looked up in the strings table, while the detail is shown as it comes
    // from the codec or the file system.
    error.userInfo.insert(Error::kLocalizedRecoverySuggestionKey, detail);
    env_.alerts.presentError(error);
}

namespace pn {

// Only builds the path; loadOldVersionProfiles checks that the file exists, and removes it once
// its erasable entries are all in the list and saved.
QString defaultOldPreferencesPath() {
    return QDir(QString::fromStdString(platform::Defaults::standardFolder()))
        .filePath(QStringLiteral("com.pultaro.mobileconnect.plist"));
}

}  // namespace pn
