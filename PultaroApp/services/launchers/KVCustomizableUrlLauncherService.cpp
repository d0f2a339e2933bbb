/*
 * Mirrors a launcher's address, two switches and profile name between fields and persistent
 * storage, and turns a press into a posted launch request. The constructor loads the stored values
 * first, then lets an address from the settings replace them, and subscribes to the profile list
 * last. Changes pass through the setters, which update the field, then the store, then call the
 * single settings handler. The profile is held by name and looked up in the profile manager when
 * an index is needed. A pick made during the post comes back through the request's callback and
 * ends in setProfile.
 */
#include "PultaroApp/services/launchers/KVCustomizableUrlLauncherService.h"

#include <QVariant>

#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/regional/profiles/KVProfilev2.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

namespace {

const QString kOpenBrowserSetting = QStringLiteral("openBrowser");
const QString kUseCustomProfileSetting = QStringLiteral("useCustomProfile");
const QString kUrlSetting = QStringLiteral("url");
const QString kProfileSetting = QStringLiteral("profile");

// A launch request that tells of the profile the delegate sets on it (the
// user's pick in its dialog) while `indexChosen` is set.
class ProfileChoiceRequest final : public PNURLService {
  public:
    using PNURLService::PNURLService;
    // The base runs first, so the request already holds the new index when the callback sees it.
    void setSelectedConnectionIndex(int index) override {
        PNURLService::setSelectedConnectionIndex(index);
        if (indexChosen) indexChosen(index);
    }
    std::function<void(int index)> indexChosen;
};

}  // namespace

KVCustomizableUrlLauncherService::KVCustomizableUrlLauncherService(
    ServiceContext context, LaunchRequestContext& requests, KVProfileManager& profiles,
    const CustomizableUrlLauncherSettings& settings, ViewMaker makeView)
    : KVCustomizableUrlLauncherService(Kind::Customizable, std::move(context), requests, profiles, settings,
                                       std::move(makeView)) {}

KVCustomizableUrlLauncherService::KVCustomizableUrlLauncherService(
    Kind kind, ServiceContext context, LaunchRequestContext& requests, KVProfileManager& profiles,
    const CustomizableUrlLauncherSettings& settings, ViewMaker makeView)
    : KVServiceBase(std::move(context), settings.id, settings.installedByDefault),
      kind_(kind),
      requests_(requests),
      profiles_(profiles),
      description_(settings.description) {
    setImage(settings.image);
    if (settings.name) setName(*settings.name);
    // Read as the base reads "installed": a stored 1 or "YES" is on too.
    const auto storedFlag = [this](const QString& key) {
        initializePersistentKey(key, plist::Value(false));
        return defaults().boolean(persistentKeyForKey(key).toStdString()).value_or(false);
    };
    openBrowser_ = storedFlag(kOpenBrowserSetting);
    useCustomProfile_ = storedFlag(kUseCustomProfileSetting);
    const plist::Value storedUrl = initializePersistentKey(kUrlSetting, plist::Value(std::string()));
    // A stored value that is not a string leaves url_ empty.
    if (const std::string* text = storedUrl.asString()) url_ = QString::fromStdString(*text);

    // With the intranet kind and the switch off, the stored name is neither read nor removed here,
    // and ownProfileName_ stays empty.
    if (kind_ == Kind::Customizable || useCustomProfile_) {
        const QString stored = QString::fromStdString(
            defaults().string(persistentKeyForKey(kProfileSetting).toStdString()).value_or(""));
        // A name no longer in the list becomes "", for which setProfile also removes the stored
        // entry.
        setProfile(profiles_.indexOfProfileWithName(stored) >= 0 ? stored : QString());
    }
    // The operator's address wins over the user's at every start.
    if (settings.url) {
        setUrl(*settings.url);
        setOpenBrowser(true);
    }

    // A load or an operator update removes profiles and brings them back
    // before it posts the did-load notification: the choice is checked then,
    // not on each of its removals.
    QObject::connect(&profiles_, &KVProfileManager::profileRemoved, &profileWatch_, [this] {
        if (profiles_.isRebuildingList()) return;
        profilesChanged();
    });
    QObject::connect(&profiles_, &KVProfileManager::profileInserted, &profileWatch_, [this](int index) {
        followRenames(*profiles_.objectInProfilesAtIndex(index));
        notifySettings();
    });
    // Profiles already listed send no profileInserted to this service, so their renames are
    // connected here.
    for (const auto& profile : profiles_.getProfiles()) followRenames(*profile);
    profilesLoadedObserver_ =
        requests_.notifications.addObserver(nullptr, KVProfilesDidLoadNotification, {},
                                            [this](const platform::Notification&) { profilesChanged(); });
    if (makeView) settingsView_.setMaker([this, make = std::move(makeView)] { return make(*this); });
}

KVCustomizableUrlLauncherService::~KVCustomizableUrlLauncherService() {
    // The Qt connections end with profileWatch_, but this observer holds a bare `this` and has to
    // be taken out by its id.
    requests_.notifications.removeObserver(profilesLoadedObserver_);
}

void KVCustomizableUrlLauncherService::setUrl(const QString& url) {
    // Leaving the address field unedited ends here, without a write or a notification.
    if (url == url_) return;
    url_ = url;
    setPersistentValue(kUrlSetting, plist::Value(url.toStdString()));
    notifySettings();
}

void KVCustomizableUrlLauncherService::setOpenBrowser(bool open) {
    openBrowser_ = open;
    setPersistentValue(kOpenBrowserSetting, plist::Value(open));
    notifySettings();
}

void KVCustomizableUrlLauncherService::setUseCustomProfile(bool use) {
    useCustomProfile_ = use;
    setPersistentValue(kUseCustomProfileSetting, plist::Value(use));
    notifySettings();
}

QString KVCustomizableUrlLauncherService::profileName() const {
    // The default profile is looked up on each call and not stored, so a service without its own
    // choice follows a change of default.
    if (!ownProfileName_.isEmpty()) return ownProfileName_;
    const KVProfilev2* fallback = profiles_.defaultProfile();
    return fallback ? fallback->name() : QString();
}

void KVCustomizableUrlLauncherService::setProfile(const QString& name) {
    // There is no early return when the name is empty already: the constructor counts on the
    // removal to drop a stale entry while ownProfileName_ is still "".
    if (name.isEmpty()) {
        ownProfileName_.clear();
        removePersistentValue(kProfileSetting);
    } else if (name != ownProfileName_) {
        ownProfileName_ = name;
        setPersistentValue(kProfileSetting, plist::Value(name.toStdString()));
    }
    notifySettings();
}

void KVCustomizableUrlLauncherService::profilesChanged() {
    // setProfile notifies by itself, hence the return; falling through would call the handler
    // twice.
    if (!ownProfileName_.isEmpty() && profiles_.indexOfProfileWithName(ownProfileName_) < 0) {
        setProfile(QString());
        return;
    }
    notifySettings();
}

void KVCustomizableUrlLauncherService::followRenames(KVProfilev2& profile) {
    // The chosen profile stays chosen under its new name.
    QObject::connect(&profile, &KVProfilev2::nameChanged, &profileWatch_,
                     [this, &profile, formerName = profile.name()]() mutable {
                         // The comparison has to come before formerName is overwritten. With
                         // "Home" chosen and renamed to "Office", formerName is still "Home" and
                         // matches; it then becomes "Office", ready for the next rename. The
                         // captured profile reference stays valid because the connection ends when
                         // the profile, its sender, is destroyed.
                         const bool chosen = !ownProfileName_.isEmpty() && ownProfileName_ == formerName;
                         formerName = profile.name();
                         if (chosen) {
                             setProfile(formerName);
                         } else {
                             notifySettings();
                         }
                     });
}

void KVCustomizableUrlLauncherService::adoptProfileAt(int index) {
    // An index outside the list, such as -1 for no selection, leaves the current choice as it is.
    // A valid one is stored as a name, since positions shift when the list changes.
    if (index < 0 || index >= profiles_.countOfProfiles()) return;
    setProfile(profiles_.objectInProfilesAtIndex(index)->name());
}

void KVCustomizableUrlLauncherService::notifySettings() const {
    if (settingsChanged_) settingsChanged_();
}

int KVCustomizableUrlLauncherService::requestProfileIndex() const {
    // With no chosen profile and the default at position 2, the customizable kind gives 2 and the
    // intranet kind -1.
    const QString name = kind_ == Kind::Customizable ? profileName() : ownProfileName_;
    return name.isEmpty() ? -1 : profiles_.indexOfProfileWithName(name);
}

void KVCustomizableUrlLauncherService::run() {
    auto request = std::make_shared<ProfileChoiceRequest>(requests_, name(), uid(), url_, dockImage());
    request->setUseDefaultConnection(!useCustomProfile_);
    if (kind_ == Kind::Customizable) request->setOpenBrowser(openBrowser_);
    // Set before indexChosen is assigned, so this preselection is not reported. Otherwise a press
    // without a chosen profile would store the default profile as the user's own choice.
    request->setSelectedConnectionIndex(requestProfileIndex());
    // Only the delegate's changes count, and only while it handles the post:
    // it may keep the request longer, to run it once connected.
    request->indexChosen = [this](int index) { adoptProfileAt(index); };
    postServiceRequest(requests_.notifications, QVariant(uid()), request);
    // This also drops the captured `this`, which a request kept by the delegate could otherwise
    // call after the service is gone.
    request->indexChosen = nullptr;
}
