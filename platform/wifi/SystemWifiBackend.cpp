/*
 * Picks NetworkManager on the system bus as the backend, so callers deal only with WifiBackend.
 */
#include "platform/wifi/SystemWifiBackend.h"

#include "platform/wifi/NetworkManagerWifiBackend.h"

namespace platform {

std::shared_ptr<WifiBackend> makeSystemWifiBackend(const QString& interfaceName) {
    return std::make_shared<NetworkManagerWifiBackend>(QDBusConnection::systemBus(), interfaceName);
}

}  // namespace platform
