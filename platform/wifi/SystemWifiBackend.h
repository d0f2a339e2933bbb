#pragma once
// The system's Wi-Fi (NetworkManager on the system bus) for one interface,
// without D-Bus in the caller's headers.

#include <QString>
#include <memory>

#include "platform/wifi/WifiBackend.h"

namespace platform {

std::shared_ptr<WifiBackend> makeSystemWifiBackend(const QString& interfaceName);

}  // namespace platform
