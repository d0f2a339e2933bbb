#pragma once
// Turns the Wi-Fi device's "KVSSIDChangedNotification" into a KVWifiInfo and
// tells its delegate (the hotspot login) when the network's name changed.
// The notification's sender is the Wi-Fi device, read through its
// properties "currentSSID" and "macAddress".
//
// Threads: main thread only, as the notifications.

#include <QString>
#include <optional>

#include "PultaroApp/connection/KVWifiInfo.h"
#include "PultaroApp/connection/wifi/KVWIFIDeviceNotifications.h"
#include "platform/notifications/NotificationCenter.h"

// Defined as a listener that follows nothing; the hotspot login overrides it.
class KVWifiDetectorDelegate {
  public:
    virtual ~KVWifiDetectorDelegate() = default;
    virtual void wifiNetworkChangend(const KVWifiInfo& /*info*/) {}
};

class KVWifiDetector {
  public:
    explicit KVWifiDetector(platform::NotificationCenter& center) : center_(center) {}
    ~KVWifiDetector() { stop(); }
    KVWifiDetector(const KVWifiDetector&) = delete;
    KVWifiDetector& operator=(const KVWifiDetector&) = delete;

    // Listens to the Wi-Fi device's notification (after a stop()).
    void start();
    void stop();
    void ssidChanged(const platform::Notification& notification);

    const std::optional<KVWifiInfo>& lastWifiInfo() const { return lastWifiInfo_; }
    // Keeps the info; a different network name (or one where there was none,
    // or none where there was one) reaches the delegate.
    void setLastWifiInfo(KVWifiInfo info);
    KVWifiDetectorDelegate* delegate() const { return delegate_; }
    void setDelegate(KVWifiDetectorDelegate* delegate) { delegate_ = delegate; }

  private:
    platform::NotificationCenter& center_;
    platform::NotificationCenter::ObserverId observer_ = 0;
    std::optional<KVWifiInfo> lastWifiInfo_;
    KVWifiDetectorDelegate* delegate_ = nullptr;
};
