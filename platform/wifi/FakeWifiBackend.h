#pragma once
// The Wi-Fi in memory: networks in range with the passwords they accept, and
// the saved list. Thread-safe, so a test can change it while a device's
// worker uses it.

#include <map>
#include <mutex>

#include "platform/wifi/WifiBackend.h"

namespace platform {

class FakeWifiBackend final : public WifiBackend {
  public:
    struct InRange {
        WifiNetwork network;
        bool hidden = false;                 // found only when looked for by name
        std::optional<QString> password;    // what it accepts; none for open
    };
    struct Saved {
        WifiSavedNetwork network;
        std::optional<QString> password;
    };

    // Test controls.
    // Absent: the system's Wi-Fi service is gone (the saved networks can't
    // be read either).
    void setPresent(bool present);
    void addNetworkInRange(InRange network);
    void removeNetworkInRange(const QByteArray& ssid);
    void setScanFails(bool fails);
    void setMacAddress(const QString& mac);
    void setRssi(int rssi);
    std::vector<Saved> saved() const;
    // Every change of the saved networks (or only those of one kind) is
    // refused with this reason until cleared (none).
    enum class Change { kAny, kSave, kDelete, kOrder };
    void setRefusesChanges(std::optional<WifiFailure> reason, Change which = Change::kAny);
    // The joins and disassociations made so far.
    int joinCount() const;
    int disassociateCount() const;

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
    std::vector<Saved>::iterator findSaved(const QByteArray& ssid);
    bool saveLocked(const WifiSavedNetwork& network, const std::optional<QString>& password);
    bool refusedLocked(Change change, WifiFailure* failure) const;

    mutable std::mutex mutex_;
    bool present_ = true;
    bool power_ = true;
    bool scanFails_ = false;
    QString mac_ = QStringLiteral("00:1b:63:84:45:e6");
    int rssi_ = -60;
    std::vector<InRange> inRange_;
    std::vector<Saved> saved_;
    std::optional<WifiFailure> refusal_;
    Change refused_ = Change::kAny;
    std::optional<QByteArray> current_;
    int joins_ = 0;
    int disassociations_ = 0;
};

}  // namespace platform
