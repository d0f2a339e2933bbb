#pragma once
// The sheet in which the user describes one preferred Wi-Fi network: typed
// (entry mode: name, personal security type, password, hidden flag) or picked
// from the networks in range (search mode: a scan of the Wi-Fi device every
// 5 s while the mode lasts, and the network's password). An accepted sheet
// hands a new profile to whoever ran it. A new editor is made for every use.

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "PultaroApp/connection/wifi/KVWirelessProfile.h"
#include "PultaroApp/preferences/connections/wifi/WifiProfileEditing.h"
#include "platform/scheduler/Scheduler.h"

class QAbstractButton;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QWidget;

namespace pn {
class ConnectionsPaneNetwork;
}

class KVWifiProfileEditorWindowController final : public pn::WifiProfileEditing {
  public:
    // Everything outlives the editor.
    struct Services {
        pn::ConnectionsPaneNetwork& network;  // gives the Wi-Fi device
        platform::Scheduler& scheduler;
        std::function<QString(const QString&)> localize;
    };
    // From the end of one scan to the start of the next.
    static constexpr platform::Duration kRescanDelay{5000};

    explicit KVWifiProfileEditorWindowController(Services services);
    ~KVWifiProfileEditorWindowController() override;
    KVWifiProfileEditorWindowController(const KVWifiProfileEditorWindowController&) = delete;
    KVWifiProfileEditorWindowController& operator=(const KVWifiProfileEditorWindowController&) = delete;

    void run(const std::optional<KVWirelessProfile>& profile, QWidget* window,
             std::function<void(const KVWirelessProfile& made, const std::optional<KVWirelessProfile>& original)>
                 ended) override;

    // The sheet's actions.
    void acceptEdition();
    void cancelEdition();
    void showPasswords();
    void toggleSearchMode();
    void changeSecurityMode();

    // Search mode: the selected row's security type (0 without one); entry
    // mode: the pop-up's personal type.
    int selectedSecurityMode() const;
    // The reachable network at the table's selection.
    std::optional<QVariantMap> selectedNetwork() const;
    bool isSearchInProgress() const { return searchInProgress_; }
    const std::optional<KVWirelessProfile>& originalProfile() const { return originalProfile_; }
    // The sheet; null before the first run.
    QDialog* window() const;

  private:
    void buildWindow(QWidget* parent);
    void reset();
    void loadFromProfile(const KVWirelessProfile& profile);
    void updateFieldsStatus();
    void updateButtons();
    void updateFrame();
    void refresh();
    void selectionChanged();
    // Shows the rows of a scan in the table, the listed networks in their
    // places.
    void showNetworks(const QVariantList& scanned);
    void startScan();
    void scanFinished(std::uint64_t round, const QVariantList& rows);
    void stopScanning();
    void setProgressRunning(bool running);
    void sheetEnded(int returnCode);
    KVWirelessProfile makeProfile() const;
    QString shownPassword() const;

    Services services_;
    QPointer<QDialog> sheet_;
    QLineEdit* networkNameField_ = nullptr;
    QLineEdit* loginField_ = nullptr;
    QLineEdit* passwordField_ = nullptr;
    QLineEdit* clearPasswordField_ = nullptr;
    QStackedWidget* clearSecureTab_ = nullptr;
    QComboBox* securityModePopUp_ = nullptr;
    QComboBox* x802_1PopUp_ = nullptr;
    QAbstractButton* showPasswordButton_ = nullptr;
    QAbstractButton* isHiddenNetworkButton_ = nullptr;
    QPushButton* acceptButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* otherButton_ = nullptr;
    QStackedWidget* searchOrEntryTabview_ = nullptr;
    QTableWidget* networksTable_ = nullptr;
    QProgressBar* progressIndicator_ = nullptr;
    QLineEdit* searchModePasswodField_ = nullptr;
    QWidget* passwordRow_ = nullptr;      // entry mode's password and show box
    QWidget* enterpriseBox_ = nullptr;    // user field, 802.1X pop-up, refusal
    QLabel* refusalLabel_ = nullptr;

    bool isSearchMode_ = false;
    bool searchInProgress_ = false;
    bool isOpen_ = false;
    bool ending_ = false;  // inside the end callback
    // Moves on whenever scanning stops, so a scan that ends later is dropped.
    std::uint64_t scanRound_ = 0;
    platform::TimerId rescanTimer_ = 0;
    std::optional<KVWirelessProfile> originalProfile_;
    QVariantList reachableWifiNetworks_;
    std::function<void(const KVWirelessProfile&, const std::optional<KVWirelessProfile>&)> ended_;
    // Shared with scans and timers in flight: false once the editor is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
