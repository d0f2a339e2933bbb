/*
 * Puts together the Connections preferences pane from a WWAN profiles view and a Wi-Fi view.
 * makePane() first creates the network adapter, profile editor and panels that the views work
 * with, then the profiles view and its notification observer, and last the pane, which receives
 * both views. The assembly keeps the helpers as members while the pane is shared with the caller,
 * so the assembly has to outlive the pane's use of them.
 */
#include "PultaroApp/shell/ConnectionsPaneAssembly.h"

#include <QCoreApplication>
#include <QLocale>

#include "PultaroApp/preferences/contracts/KVPreferencesViewController.h"
#include "PultaroApp/preferences/connections/KVNetworkProfilesPreferencesController.h"
#include "PultaroApp/preferences/connections/profiles/KVProfileEditorController.h"
#include "PultaroApp/preferences/connections/profiles/KVProfilePreferencesController.h"
#include "PultaroApp/widgets/panels/WindowModalProfilesPanels.h"
#include "PultaroApp/preferences/connections/wifi/KVWiFiProfilePreferencesController.h"
#include "PultaroApp/preferences/connections/wifi/KVWifiProfileEditorWindowController.h"
#include "PultaroApp/regional/KVRegionalMananager.h"
#include "PultaroApp/shell/PNPultaroNorvaneNotifications.h"
#include "PultaroApp/shell/ShellConnectionsPaneNetwork.h"
#include "logcore/LCLogsDirectory.h"
#include "platform/notifications/NotificationCenter.h"

namespace {

// The connection log the logger writes ("…/Logs/kovalog.txt").
QString connectionLogPath() {
    return QString::fromStdString(logcore::defaultLogsDirectory()) + QStringLiteral("/kovalog.txt");
}

}  // namespace

// The stored services still refer to the caller's objects: the network controller, regional
// manager and platform services must outlive this assembly.
ConnectionsPaneAssembly::ConnectionsPaneAssembly(Services services) : services_(std::move(services)) {}

ConnectionsPaneAssembly::~ConnectionsPaneAssembly() = default;

std::shared_ptr<PreferencePane> ConnectionsPaneAssembly::makePane(const QIcon& icon) {
    const KVRegionalMananager& regional = services_.regional;
    // Another call replaces these three helpers, so a pane from an earlier call must no longer be
    // in use by then.
    network_ = std::make_unique<ShellConnectionsPaneNetwork>(services_.network);
    profileEditor_ = std::make_unique<KVProfileEditorController>(services_.localize);
    profilePanels_ = std::make_unique<pn::profiles::WindowModalProfilesPanels>(services_.localize);

    // The regional answers are read once, at the moment the pane is made.
    KVProfilePreferencesController::Regional profilesRegional;
    profilesRegional.zone = regional.zone();
    profilesRegional.subzone = regional.subZone();
    profilesRegional.appName = regional.appName();
    profilesRegional.version = QCoreApplication::applicationVersion();
    profilesRegional.isActiveLog = regional.isActiveLog();
    profilesRegional.sendingLogAddress = regional.sendingLogAddress();
    // value(0) gives an empty string when the system reports no languages.
    profilesRegional.firstLanguage = QLocale::system().uiLanguages().value(0);
    auto profilesView = std::make_unique<KVProfilePreferencesController>(KVProfilePreferencesController::Services{
        services_.profileManager, *network_, *profileEditor_, *profilePanels_, services_.defaults,
        services_.notifications, services_.workspace, services_.localize, profilesRegional, connectionLogPath(),
        icon});
    // A profile file the user opened was added by the application: the list follows.
    KVProfilePreferencesController* profiles = profilesView.get();
    // The raw pointer is taken before profilesView is moved into the pane below. The move hands
    // over ownership and leaves the object at its address, so the observer still reaches it.
    services_.notifications.addObserver(profiles, kKVProfileAddDoubleClick, {},
                                        [profiles](const platform::Notification&) { profiles->profilesAddedExternally(); });

    // makeWifiView() uses network_, which is why the helpers have to be set before this point.
    return std::make_shared<KVNetworkProfilesPreferencesController>(KVNetworkProfilesPreferencesController::Services{
        *network_, services_.profileManager, std::move(profilesView), makeWifiView(), services_.localize,
        regional.isKyraUK(), icon});
}

// A new Wi-Fi profile editor for every use.
std::unique_ptr<KVPreferencesViewController> ConnectionsPaneAssembly::makeWifiView() {
    // The lambda captures this and reads network_ when it is called, not now, so the assembly must
    // still exist whenever the Wi-Fi view opens an editor.
    auto makeEditor = [this]() -> std::unique_ptr<pn::WifiProfileEditing> {
        return std::make_unique<KVWifiProfileEditorWindowController>(KVWifiProfileEditorWindowController::Services{
            *network_, services_.scheduler, services_.localize});
    };
    return std::make_unique<KVWiFiProfilePreferencesController>(KVWiFiProfilePreferencesController::Services{
        *network_, services_.scheduler, services_.defaults, &services_.notifications, services_.workspace,
        services_.localize, services_.regionalWifiProfiles, services_.regional.subZone(), makeEditor, {}});
}
