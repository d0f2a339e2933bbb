/*
 * Listens for the Wi-Fi device's change notification, reads the sender's properties into a new
 * info and calls the delegate when the network name differs from the one kept. The last info
 * survives stop(), so after a restart the first notification is compared with it.
 */
#include "PultaroApp/connection/KVWifiDetector.h"

#include <QObject>

#include "logcore/LCLogMacros.h"

namespace {

std::optional<QString> textProperty(const QObject* object, const char* name) {
    if (object == nullptr) return std::nullopt;
    const QVariant value = object->property(name);
    // A property the object lacks reads as an invalid variant. None and an empty string stay
    // distinct here, and count as different names when compared.
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value.toString();
}

}  // namespace

void KVWifiDetector::start() {
    stop();
    observer_ = center_.addObserver(nullptr, KVSSIDChangedNotification, {},
                                    [this](const platform::Notification& n) { ssidChanged(n); });
}

void KVWifiDetector::stop() {
    if (observer_ != 0) center_.removeObserver(observer_);
    observer_ = 0;
}

void KVWifiDetector::ssidChanged(const platform::Notification& notification) {
    const QObject* device = notification.sender.value<QObject*>();
    const std::optional<QString> ssid = textProperty(device, "currentSSID");
    LC_LOG_VERBOSE("NE SSSIDDD %s", qUtf8Printable(ssid.value_or(QString())));
    setLastWifiInfo(KVWifiInfo(ssid, textProperty(device, "macAddress"), true));
}

void KVWifiDetector::setLastWifiInfo(KVWifiInfo info) {
    const std::optional<QString> previous = lastWifiInfo_ ? lastWifiInfo_->ssid() : std::nullopt;
    // Stored before the delegate is called, so lastWifiInfo() already gives the new info there. A
    // change of hardware address alone is kept but not told.
    lastWifiInfo_ = std::move(info);
    if (previous != lastWifiInfo_->ssid() && delegate_ != nullptr)
        delegate_->wifiNetworkChangend(*lastWifiInfo_);
}
