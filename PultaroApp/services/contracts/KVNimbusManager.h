#pragma once

#include <QString>
#include <atomic>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"

// Errors of the hotspot login; one whose registration was redirected (code
// 30) carries the page the user must see under "redirect".
inline const QString KVNimbusErrorDomain = QStringLiteral("KVNimbusErrorDomain");
inline const QString KVNimbusRedirectKey = QStringLiteral("redirect");

// The login manager of the operator's partner Wi-Fi hotspots. The regional
// manager keeps it (its cloudManager); the Wi-Fi side asks it.
class KVNimbusManager {
  public:
    virtual ~KVNimbusManager() = default;
    // True exactly for the one network it serves.
    virtual bool supportsSSID(const QString& ssid) const = 0;
    // Logs into the hotspot, registering first when needed; synchronous, and
    // called on the Wi-Fi device's own queue. Without an IMSI the one last
    // logged in is used. `mac` is the Wi-Fi hardware address as twelve
    // upper-case hexadecimal digits. True on success or when no login is
    // needed; false with `error` filled otherwise. Once `stop` (when given)
    // turns true, the login gives up promptly and answers false: the caller's
    // thread is wanted back (the device goes, the application quits).
    virtual bool wispLoginWithImsi(const std::optional<QString>& imsi, const QString& mac, Error* error,
                                   const std::atomic<bool>* stop) = 0;
    // The Wi-Fi detector's report of the current network.
    virtual void wifiNetworkChanged(bool enabled, const QString& ssid) = 0;
};
