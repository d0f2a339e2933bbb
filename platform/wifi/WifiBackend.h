#pragma once
// The computer's Wi-Fi as the application sees it: the adapter, scans,
// joining, and the system's list of saved networks with their passwords.
// Backends: NetworkManager over D-Bus (NetworkManagerWifiBackend) and an
// in-memory one for tests (FakeWifiBackend).
//
// SSIDs are raw bytes (0 to 32 of them, not necessarily UTF-8) and are
// compared as such; names shown to people are made elsewhere.
//
// Threads: every call blocks until the system has answered. The Wi-Fi device
// makes all of them from its one worker thread.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace platform {

// The security modes, numbered as the application numbers them everywhere.
enum WifiSecurityMode : int {
    kWifiOpen = 0,
    kWifiWEP = 1,
    kWifiWPAPersonal = 2,
    kWifiWPA2Personal = 3,
    kWifi8021XWEP = 4,
    kWifiWPAEnterprise = 5,
    kWifiWPA2Enterprise = 6,
};

inline constexpr int kMaxSSIDLength = 32;

struct WifiNetwork {
    QByteArray ssid;
    int rssi = 0;  // dBm, 0 when unknown
    int securityMode = kWifiOpen;
};

struct WifiSavedNetwork {
    QByteArray ssid;
    int securityMode = kWifiOpen;
    bool hidden = false;
};

// Why the system refused a change to the saved networks: its own error name
// and text (NetworkManager's D-Bus error), empty when it gave none.
struct WifiFailure {
    QString name;
    QString message;
    // The system's policy did not allow the user to make the change.
    bool permissionDenied = false;
};

struct WifiJoinResult {
    enum class Outcome { Joined, WrongPassword, NotFound, Failed };
    Outcome outcome = Outcome::Failed;
    // The system's own reason code, for the log.
    int reason = 0;
    bool joined() const { return outcome == Outcome::Joined; }
};

class WifiBackend {
  public:
    virtual ~WifiBackend() = default;

    // The adapter exists and the system's Wi-Fi service answers.
    virtual bool isPresent() = 0;
    // "aa:bb:cc:dd:ee:ff", empty when unknown.
    virtual QString macAddress() = 0;
    virtual bool power() = 0;
    virtual bool setPower(bool on) = 0;
    // The network joined now; none when not joined.
    virtual std::optional<QByteArray> currentSSID() = 0;
    // The joined network's signal in dBm, 0 when not joined.
    virtual int rssi() = 0;
    // The networks in range after a fresh scan, also looking for the given
    // hidden networks by name; none when the scan failed.
    virtual std::optional<std::vector<WifiNetwork>> scan(const std::vector<QByteArray>& hiddenSSIDs) = 0;
    // Joins and waits for the outcome. Joined: the network is saved with this
    // password (replacing a saved one). Any other outcome leaves the saved
    // networks and passwords as they were.
    virtual WifiJoinResult join(const WifiNetwork& network, const std::optional<QString>& password) = 0;
    virtual void disassociate() = 0;

    // The saved networks, most preferred first; none when they can't be read.
    virtual std::optional<std::vector<WifiSavedNetwork>> savedNetworks() = 0;
    // The changes of the saved networks answer false when refused, with the
    // system's reason in `failure` when it gave one.
    // Adds the network or updates the saved one with its SSID; no password
    // keeps the saved one. A new network goes last.
    virtual bool saveNetwork(const WifiSavedNetwork& network, const std::optional<QString>& password,
                             WifiFailure* failure = nullptr) = 0;
    // False when no such network is saved.
    virtual bool deleteSavedNetwork(const QByteArray& ssid, WifiFailure* failure = nullptr) = 0;
    // Puts the listed saved networks first, in this order; the others follow
    // in their present order.
    virtual bool orderSavedNetworks(const std::vector<QByteArray>& ssids, WifiFailure* failure = nullptr) = 0;
    // The saved password; none when the network has none or isn't saved.
    virtual std::optional<QString> savedPassword(const QByteArray& ssid) = 0;
};

}  // namespace platform
