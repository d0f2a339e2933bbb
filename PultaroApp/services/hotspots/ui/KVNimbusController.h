#pragma once
// The hotspot login window: the IMSI and Wi-Fi MAC address the login uses, a
// status line that follows the login client's states and a login button. It
// owns its login client and watches the Wi-Fi network through it from the
// start, so it logs in by itself when the partner network is detected, and
// again 5 s after each change of the selected modem; a login that works is
// shown on the status line and announced with a toast, a partner's partner
// location with an alert.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "PultaroApp/services/hotspots/nimbus/NimbusManager.h"

class UserAlerts;

namespace pn::hotspots {

class KVNimbusController final : public QWidget {
    Q_OBJECT
  public:
    static constexpr platform::Duration kLoginAfterDeviceChange{5000};
    inline static const QString kToastId = QStringLiteral("PNHarbourzone");

    struct Services {
        NimbusManager::Services client;
        UserAlerts& alerts;
        std::function<QString(const QString&)> localize;
        // The selected modem's IMSI ("selectedDevice.imsi"), if any.
        std::function<std::optional<QString>()> selectedImsi;
        // The Wi-Fi interface's hardware address, if there is one.
        std::function<std::optional<QString>()> wifiMacAddress;
    };

    explicit KVNimbusController(Services services, QWidget* parent = nullptr);
    ~KVNimbusController() override;

    // The device selector's change: with a modem selected, a login 5 s later.
    void selectedDeviceChanged(bool hasDevice);
    // The login button's action.
    void login();

    NimbusManager& client() { return *client_; }
    QLineEdit* imsiField() const { return imsiField_; }
    QLineEdit* macField() const { return macField_; }
    QLabel* statusLabel() const { return statusLabel_; }
    QPushButton* loginButton() const { return loginButton_; }

  private:
    void nimbusStateChanged(int state);
    void showStatus(const QString& key, bool loginEnabled = true);
    std::optional<QString> deviceImsi() const;
    void announceLogin();

    Services services_;
    std::unique_ptr<NimbusManager> client_;
    std::set<platform::TimerId> pendingLogins_;
    QLineEdit* imsiField_ = nullptr;
    QLineEdit* macField_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QPushButton* loginButton_ = nullptr;
};

}  // namespace pn::hotspots
