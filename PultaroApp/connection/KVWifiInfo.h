#pragma once
// What the Wi-Fi device last said of its network: the network's name and the
// interface's hardware address. A disabled info has neither.

#include <QString>
#include <optional>

class KVWifiInfo {
  public:
    KVWifiInfo(std::optional<QString> ssid, std::optional<QString> macAddress, bool enabled)
        : ssid_(enabled ? std::move(ssid) : std::nullopt),
          macAddress_(enabled ? std::move(macAddress) : std::nullopt),
          enabled_(enabled) {}

    // None when the device is on no network.
    const std::optional<QString>& ssid() const { return ssid_; }
    const std::optional<QString>& macAddress() const { return macAddress_; }
    bool enabled() const { return enabled_; }

  private:
    std::optional<QString> ssid_;
    std::optional<QString> macAddress_;
    bool enabled_;
};
