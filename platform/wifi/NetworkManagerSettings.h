#pragma once
// How NetworkManager's D-Bus values translate to the Wi-Fi backend's:
// security of access points and of saved connections, signal strength, and
// the settings of a wireless connection. Pure functions.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace platform::nm {

// A connection's settings ("a{sa{sv}}"): setting name to its properties.
using ConnectionSettings = QMap<QString, QVariantMap>;

inline const QString kWirelessSetting = QStringLiteral("802-11-wireless");
inline const QString kSecuritySetting = QStringLiteral("802-11-wireless-security");
inline const QString kConnectionSetting = QStringLiteral("connection");

// The security mode of an access point from its Flags, WpaFlags and RsnFlags.
int securityModeOfAccessPoint(unsigned flags, unsigned wpaFlags, unsigned rsnFlags);
// NetworkManager's strength (0 to 100 percent) as dBm.
int rssiFromStrength(int strength);

// The security mode of a saved connection's settings.
int securityModeOfSettings(const ConnectionSettings& settings);
// Replaces the security of the settings by the mode's, with the password
// when given (it is dropped for an open network).
void applySecurity(ConnectionSettings& settings, int securityMode, const std::optional<QString>& password);
// The password held in the security setting or in secrets read for it.
std::optional<QString> passwordOfSettings(const ConnectionSettings& settings);

// A new wireless connection for the network.
ConnectionSettings newWirelessConnection(const QByteArray& ssid, int securityMode, bool hidden,
                                         const std::optional<QString>& password);

// Device states and state reasons that the backend tells apart.
inline constexpr unsigned kDeviceStateActivated = 100;
inline constexpr unsigned kDeviceStateFailed = 120;
inline constexpr unsigned kReasonNoSecrets = 7;
inline constexpr unsigned kReasonSupplicantDisconnect = 8;
inline constexpr unsigned kReasonSsidNotFound = 53;

}  // namespace platform::nm
