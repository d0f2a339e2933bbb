#pragma once
// The Connections preferences pane with its two views, made over the network
// controller. What the views use beyond the pane (the controller as the pane
// sees it, the profile editor, the WWAN view's sheets) is kept here, for as
// long as the application: the preferences window keeps the pane.

#include <QIcon>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "PultaroApp/preferences/contracts/PreferencesWindow.h"

class KVNetworkController;
class KVProfileManager;
class KVRegionalMananager;
class KVProfileEditorController;
class KVPreferencesViewController;
struct KVWirelessProfile;
class ShellConnectionsPaneNetwork;

namespace platform {
class Defaults;
class NotificationCenter;
class Scheduler;
class Workspace;
}  // namespace platform

namespace pn::profiles {
class WindowModalProfilesPanels;
}

class ConnectionsPaneAssembly {
  public:
    struct Services {
        KVNetworkController& network;
        KVProfileManager* profileManager;
        const KVRegionalMananager& regional;
        platform::Defaults& defaults;
        platform::NotificationCenter& notifications;
        platform::Scheduler& scheduler;
        platform::Workspace& workspace;
        std::function<QString(const QString&)> localize;
        // The operator's Wi-Fi networks, which the Wi-Fi view keeps.
        std::function<std::vector<KVWirelessProfile>()> regionalWifiProfiles;
    };
    explicit ConnectionsPaneAssembly(Services services);
    ~ConnectionsPaneAssembly();

    std::shared_ptr<PreferencePane> makePane(const QIcon& icon);

  private:
    std::unique_ptr<KVPreferencesViewController> makeWifiView();

    Services services_;
    std::unique_ptr<ShellConnectionsPaneNetwork> network_;
    std::unique_ptr<KVProfileEditorController> profileEditor_;
    std::unique_ptr<pn::profiles::WindowModalProfilesPanels> profilePanels_;
};
