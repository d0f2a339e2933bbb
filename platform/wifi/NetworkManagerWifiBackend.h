#pragma once
// The Wi-Fi over NetworkManager's D-Bus API: the adapter is NetworkManager's
// Wi-Fi device of one interface; scans are RequestScan and the access
// points; joining is AddAndActivateConnection, its outcome the device's
// StateChanged; saved networks are the wireless connections, most preferred
// first by their autoconnect priority, with their passwords as the
// connections' secrets; the power is NetworkManager's WirelessEnabled.
//
// The bus is given, so tests can point the backend at a private bus.

#include <QDBusConnection>
#include <QString>
#include <chrono>

#include "platform/wifi/NetworkManagerSettings.h"
#include "platform/wifi/WifiBackend.h"

namespace platform {

class NetworkManagerWifiBackend final : public WifiBackend {
  public:
    // `interfaceName` empty: the first Wi-Fi device NetworkManager lists.
    NetworkManagerWifiBackend(QDBusConnection bus, QString interfaceName,
                              std::chrono::milliseconds joinTimeout = std::chrono::seconds(60));

    bool isPresent() override;
    QString macAddress() override;
    bool power() override;
    bool setPower(bool on) override;
    std::optional<QByteArray> currentSSID() override;
    int rssi() override;
    std::optional<std::vector<WifiNetwork>> scan(const std::vector<QByteArray>& hiddenSSIDs) override;
    WifiJoinResult join(const WifiNetwork& network, const std::optional<QString>& password) override;
    void disassociate() override;
    std::optional<std::vector<WifiSavedNetwork>> savedNetworks() override;
    bool saveNetwork(const WifiSavedNetwork& network, const std::optional<QString>& password,
                     WifiFailure* failure = nullptr) override;
    bool deleteSavedNetwork(const QByteArray& ssid, WifiFailure* failure = nullptr) override;
    bool orderSavedNetworks(const std::vector<QByteArray>& ssids, WifiFailure* failure = nullptr) override;
    std::optional<QString> savedPassword(const QByteArray& ssid) override;

  private:
    struct SavedConnection {
        QString path;
        nm::ConnectionSettings settings;  // without secrets
        int priority = 0;
    };

    QString devicePath();
    std::optional<QVariant> property(const QString& path, const QString& interface, const QString& name);
    QString activeAccessPoint();
    // The wireless connections, most preferred first; none when unreadable.
    std::optional<std::vector<SavedConnection>> savedConnections();
    std::vector<SavedConnection> connectionsOf(const QByteArray& ssid);
    // The settings with the saved secrets put back, for an update that must
    // not lose them.
    nm::ConnectionSettings withSecrets(const SavedConnection& connection);
    bool update(const QString& path, const nm::ConnectionSettings& settings, WifiFailure* failure);
    bool deleteConnection(const QString& path, WifiFailure* failure);
    QString accessPointFor(const QByteArray& ssid);
    WifiJoinResult awaitJoin(const QString& device, const std::function<bool()>& start);

    QDBusConnection bus_;
    const QString interfaceName_;
    const std::chrono::milliseconds joinTimeout_;
};

}  // namespace platform
