#pragma once
// The "intranet" and "internet" services: an address the user sets, whether
// a press opens it in the browser, and the connection profile it connects
// with. Settings, under the service's keys: "openBrowser" (NO at first),
// "useCustomProfile" (NO), "url" ("") and "profile" (the chosen profile's
// name; no entry while none is chosen).
//
// A press posts a launch request: with the default connection unless the
// service has its own profile switched on, carrying the index of its profile
// (the default profile's while none is chosen). A profile the user picks in
// the delegate's dialog during the post becomes the service's own.
//
// The service follows the profile list: when the profile it names is gone
// once the list settles, it has none again; a renamed one stays chosen under
// its new name. A regional address replaces the stored one and switches
// the browser on at every start.
//
// Main thread only.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

#include "PultaroApp/services/KVServiceBase.h"
#include "PultaroApp/services/PNURLService.h"
#include "PultaroApp/regional/ServiceSettings.h"
#include "PultaroApp/services/launchers/SettingsViewOnce.h"

class KVProfileManager;
class KVProfilev2;

class KVCustomizableUrlLauncherService : public KVServiceBase {
  public:
    using ViewMaker = std::function<QObject*(KVCustomizableUrlLauncherService& service)>;

    KVCustomizableUrlLauncherService(ServiceContext context, LaunchRequestContext& requests,
                                     KVProfileManager& profiles,
                                     const CustomizableUrlLauncherSettings& settings,
                                     ViewMaker makeView = {});
    ~KVCustomizableUrlLauncherService() override;

    QString url() const { return url_; }
    void setUrl(const QString& url);
    bool openBrowser() const { return openBrowser_; }
    void setOpenBrowser(bool open);
    bool useCustomProfile() const { return useCustomProfile_; }
    void setUseCustomProfile(bool use);
    // The profile the user chose for this service; "" for none.
    QString ownProfileName() const { return ownProfileName_; }
    // The profile a press connects with when its own is switched on: the
    // chosen one, else the default profile ("" without profiles).
    QString profileName() const;
    // Chooses the profile by name; "" chooses none and removes the setting.
    void setProfile(const QString& name);
    // The explanation the settings view shows (localised).
    QString description() const { return description_; }
    KVProfileManager& profileManager() const { return profiles_; }

    // `handler` runs after any setting or the profile list changed (the
    // settings view follows with it).
    void observeSettings(std::function<void()> handler) { settingsChanged_ = std::move(handler); }

    // KVDockable
    void run() override;
    // KVService
    QObject* preferencesController() override { return settingsView_.view(); }

  protected:
    // The intranet service's differences: the stored profile counts only with
    // its own profile switched on, a press always opens the browser and
    // carries only a chosen profile's index.
    enum class Kind { Customizable, Intranet };
    KVCustomizableUrlLauncherService(Kind kind, ServiceContext context, LaunchRequestContext& requests,
                                     KVProfileManager& profiles,
                                     const CustomizableUrlLauncherSettings& settings, ViewMaker makeView);

  private:
    void profilesChanged();
    void followRenames(KVProfilev2& profile);
    void adoptProfileAt(int index);
    void notifySettings() const;
    // The index the request carries; -1 (none) makes the delegate ask.
    int requestProfileIndex() const;

    Kind kind_;
    LaunchRequestContext& requests_;
    KVProfileManager& profiles_;
    QString description_;
    QString url_;
    bool openBrowser_ = false;
    bool useCustomProfile_ = false;
    QString ownProfileName_;
    pn::services::SettingsViewOnce settingsView_;
    std::function<void()> settingsChanged_;
    // Receiver of the profile manager's signals, gone with the service.
    QObject profileWatch_;
    std::uint64_t profilesLoadedObserver_ = 0;
};
