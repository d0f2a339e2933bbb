#pragma once
// The window of the networks the user can connect to right now (WWAN
// profiles, Wi-Fi networks in range, Ethernet): refreshed every 12 s while it
// is open and when a connection comes or goes, it connects or disconnects the
// chosen row. The same class asks for the password of a profile that wants
// one. Made per use; its refresh timer and its observer end when the window
// closes.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "PultaroApp/shell/contracts/KVAvailableNetworksWindowController.h"
#include "PultaroApp/shell/wwan/AvailableNetworksRows.h"
#include "PultaroApp/shell/wwan/WWANZoneSettings.h"
#include "platform/scheduler/Scheduler.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class AvailableNetworksSource;
class UserAlerts;

namespace pn {
class KVTableView;
}
namespace platform {
class Defaults;
class NotificationCenter;
}  // namespace platform

struct AvailableNetworksServices {
    std::shared_ptr<AvailableNetworksSource> source;
    platform::Scheduler& scheduler;
    platform::NotificationCenter& center;
    platform::Defaults& defaults;
    UserAlerts& alerts;
    pn::WWANZoneSettings zone;
    // The dock: its current profile's name, the change of it, and the end
    // of its progress display. Unset without a dock.
    std::function<QString()> currentProfileName;
    std::function<void(const QString&)> changeTheCurrentProfile;
    std::function<void()> clearTimerProgress;
    // The roaming advice: true to connect; sets `dontAskAgain` when the
    // user ticked it. A message box with a check box when unset.
    std::function<bool(const QString& message, const QString& informative, bool* dontAskAgain)> roamingAdvice;
    QWidget* parentWindow = nullptr;
};

class AvailableNetworksWindow final : public QObject, public KVAvailableNetworksWindowController {
    Q_OBJECT
  public:
    static constexpr platform::Duration kRefreshInterval{12000};
    static constexpr platform::Duration kReconnectDelay{6000};
    static inline const char* const kConnectRoamingKey = "PNConnectRoaming";

    // `profileRow`: the connection request whose password the prompt asks for.
    explicit AvailableNetworksWindow(AvailableNetworksServices services,
                                     const std::optional<QVariantMap>& profileRow = std::nullopt);
    ~AvailableNetworksWindow() override;

    // ---- KVAvailableNetworksWindowController ----
    void availableNetworkSearchFinishedWithResult(const QVariantList& displayList) override;
    void availableNetworkSearchFinishedWithResultForTool(const QVariantList& dialList) override;
    void runModal() override;

    void reloadNetworks();
    void updateAvailableNetworks();
    void refresh();
    void cancel();
    void connectSelected();
    bool showTheRoamingAdvice();
    // The typed password; none when the user cancels.
    std::optional<QString> networkPassword();

    const QVariantList& availableNetworks() const { return availableNetworks_; }
    const QVariantList& availableNetworksComplete() const { return availableNetworksComplete_; }
    bool isAvailableNetworks() const { return isAvailableNetworks_; }
    bool isSearching() const { return searching_; }
    const QString& passwordText() const { return networkPasswordText_; }
    bool isRefreshTimerRunning() const { return refreshTimer_ != 0; }
    QDialog* window() const { return window_; }
    QDialog* askPasswordWindow();
    QPushButton* connectButton() const { return connectButton_; }
    pn::KVTableView* table() const { return table_; }
    void selectRow(int row);

  private:
    void buildWindow();
    void buildPasswordWindow();
    void showRows();
    std::optional<QVariantMap> selectedRow() const;
    // The connect button for the selected row; without one, disabled when asked.
    void applyConnectButtonRule(bool disableWithoutRow);
    void endRun(int code);
    void stopRefreshing();
    void showConnectionFailure();

    AvailableNetworksServices services_;
    // What the network manager holds until it answers: it forwards to this
    // window while the window lives.
    std::shared_ptr<KVAvailableNetworksWindowController> answers_;
    QPointer<QDialog> window_;
    QLabel* introText_ = nullptr;
    pn::KVTableView* table_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QProgressBar* searchingProgressIndicator_ = nullptr;
    QPushButton* refreshButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* connectButton_ = nullptr;
    QPointer<QDialog> askPasswordWindow_;
    QStackedWidget* clearSecureTab_ = nullptr;
    QCheckBox* showPasswordButton_ = nullptr;
    QLineEdit* newPasswordField_ = nullptr;
    QLineEdit* clearPasswordField_ = nullptr;
    QLineEdit* lastTypedField_ = nullptr;
    QLabel* passwordLabel_ = nullptr;

    QVariantList availableNetworks_;
    QVariantList availableNetworksComplete_;
    pn::WiFiRowCache displayCache_;
    pn::WiFiRowCache dialCache_;
    bool searching_ = false;
    bool isAvailableNetworks_ = true;
    QString networkPasswordText_;
    platform::TimerId refreshTimer_ = 0;
};
