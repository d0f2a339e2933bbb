#pragma once
// The Wi-Fi tab of the Connections pane: the computer's saved Wi-Fi networks
// in their order of preference with their security, and the changes an
// administrator makes to them (add, edit, delete, reorder by drag, import
// and export of a network in an exchange file), each made through the
// Wi-Fi device on the system's Wi-Fi service, which checks the user's right
// to it. A refusal shows the system's reason; the list always shows what
// the system holds. Without the system's Wi-Fi service or a Wi-Fi device
// the tab says so in place of the list.

#include <QIcon>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/connection/wifi/KVWirelessProfile.h"
#include "PultaroApp/preferences/contracts/KVPreferencesViewController.h"
#include "PultaroApp/preferences/connections/wifi/WifiProfileEditing.h"
#include "PultaroApp/preferences/connections/wifi/WifiProfilesRules.h"
#include "platform/scheduler/Scheduler.h"

class KVWIFIDevice;
class QAbstractButton;
class QAction;
class QFileDialog;
class QStackedWidget;
class QTableWidget;

namespace platform {
class Defaults;
class NotificationCenter;
class Workspace;
}  // namespace platform

namespace pn {
class ConnectionsPaneNetwork;
}

class KVWiFiProfilePreferencesController final : public KVPreferencesViewController {
  public:
    struct Alert {
        QString title;
        QString message;
        QString button;
        bool critical = false;
        friend bool operator==(const Alert&, const Alert&) = default;
    };
    struct Services {
        pn::ConnectionsPaneNetwork& network;
        platform::Scheduler& scheduler;
        platform::Defaults& defaults;  // "KOVAIsConnected"
        platform::NotificationCenter* center = nullptr;
        platform::Workspace& workspace;
        std::function<QString(const QString&)> localize;
        // The Wi-Fi networks of the operator's regional configuration.
        std::function<std::vector<KVWirelessProfile>()> regionalWifiProfiles;
        QString subzone;
        pn::WifiProfileEditorMaker makeEditor;
        // Shows an alert; none: a window-modal message box on the view's window.
        std::function<void(const Alert&)> showAlert;
    };
    static constexpr platform::Duration kReloadInterval{1000};
    static inline const QString KVWifiProfileDragType = QStringLiteral("KVWifiProfileDragType");

    explicit KVWiFiProfilePreferencesController(Services services);
    ~KVWiFiProfilePreferencesController() override;

    // Reads the system's list again when the view is visible.
    void reloadPreferredNetworks();

    // Actions.
    void addPreferredNetwork();
    void editSelectedPreferredNetwork();
    void deleteSelectedPreferredNetwork();
    // Ask for a file, then go on with the ...File() forms.
    void importPreferredNetwork();
    void exportSelectedPreferredNetwork();
    void importPreferredNetworkFromFile(const QString& path);
    void exportSelectedPreferredNetworkToFile(const QString& path);
    // Opens the desktop's own network settings.
    void openWiFiNetworkPreferences();
    // A drop between rows of the selected rows, at `row` (0 to the count);
    // false when refused.
    bool dropSelectedRowsAt(int row);

    // Editor ends.
    void profileEditorDidEndCreationOfProfile(const KVWirelessProfile& made);
    void profileEditorDidEndEditionOfProfile(const KVWirelessProfile& made, const KVWirelessProfile& original);

    // What the view shows.
    const std::vector<KVWirelessProfile>& preferredNetworks() const { return preferredNetworks_; }
    // Changes can reach the system: its Wi-Fi service answers and there is
    // a Wi-Fi device.
    bool isUnlocked() const { return unlocked_; }
    std::vector<int> selectedRows() const;
    void selectRows(const std::vector<int>& rows);
    bool canDeleteSelectedConnection() const;
    pn::WifiProfileButtons buttonStates() const;

  protected:
    QWidget* makeView() override;

  private:
    QFileDialog* openFilePanel(const QString& name, const QString& titleKey,
                               std::function<void(const QString&)> chosen);
    void reload(bool evenHidden);
    void refillTable();
    void updateButtons();
    void alert(const Alert& alert);
    // True, after the duplicate alert, when a network of this SSID is saved.
    bool refusedAsSaved(const KVWIFIDevice& device, const QByteArray& ssid);
    void runEditor(const std::optional<KVWirelessProfile>& profile,
                   std::function<void(const KVWirelessProfile&, const std::optional<KVWirelessProfile>&)> ended);
    // After a change made here: the list again, and the main window told
    // when it shows no connection.
    void changed();
    QString localize(const QString& key) const { return services_.localize(key); }
    QString reasonOf(const QString& text, const QString& reason) const;
    std::optional<KVWirelessProfile> selectedProfile() const;

    Services services_;
    std::vector<KVWirelessProfile> preferredNetworks_;
    bool unlocked_ = false;
    std::unique_ptr<pn::WifiProfileEditing> editor_;
    platform::TimerId reloadTimer_ = 0;
    QPointer<QStackedWidget> pages_;
    QTableWidget* preferredNetworksTable_ = nullptr;
    QAbstractButton* addButton_ = nullptr;
    QAbstractButton* removeButton_ = nullptr;
    QAbstractButton* actionButton_ = nullptr;
    QAction* editMenuItem_ = nullptr;
    QAction* importMenuItem_ = nullptr;
    QAction* exportMenuItem_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
