/*
 * Translates in both directions between NetworkManager's values and the backend's security modes,
 * signal levels and passwords. Reading takes access point flags or a connection's settings and
 * picks one mode. Writing builds the security setting for a mode, and a new connection goes
 * through that same step, so new and changed connections have the same form.
 */
#include "platform/wifi/NetworkManagerSettings.h"

#include <QStringList>
#include <QUuid>
#include <algorithm>

#include "platform/wifi/WifiBackend.h"

namespace platform::nm {

namespace {

// Bits of an access point's flags; the key management bits are read the same way from the WPA and
// the RSN flags.
constexpr unsigned kApPrivacy = 0x1;
constexpr unsigned kKeyMgmtPsk = 0x100;
constexpr unsigned kKeyMgmt8021X = 0x200;
constexpr unsigned kKeyMgmtSae = 0x400;

const QString kKeyMgmt = QStringLiteral("key-mgmt");
const QString kProto = QStringLiteral("proto");
const QString kPsk = QStringLiteral("psk");
const QString kWepKey = QStringLiteral("wep-key0");

}  // namespace

int securityModeOfAccessPoint(unsigned flags, unsigned wpaFlags, unsigned rsnFlags) {
    // The order decides when several bits are set: enterprise before personal, and within each RSN
    // before WPA. An access point offering a pre-shared key under both is therefore WPA2 Personal.
    // The privacy bit comes last because WPA networks set it too, so alone it means WEP.
    if (rsnFlags & kKeyMgmt8021X) return kWifiWPA2Enterprise;
    if (wpaFlags & kKeyMgmt8021X) return kWifiWPAEnterprise;
    if (rsnFlags & (kKeyMgmtPsk | kKeyMgmtSae)) return kWifiWPA2Personal;
    if (wpaFlags & kKeyMgmtPsk) return kWifiWPAPersonal;
    if (flags & kApPrivacy) return kWifiWEP;
    return kWifiOpen;
}

int rssiFromStrength(int strength) {
    // Maps 0 to 100 percent onto -100 to -50 dBm, with values outside clamped first. The division
    // drops the half: 75 gives 37 - 100 = -63.
    return std::clamp(strength, 0, 100) / 2 - 100;
}

int securityModeOfSettings(const ConnectionSettings& settings) {
    if (!settings.contains(kSecuritySetting)) return kWifiOpen;
    const QVariantMap security = settings.value(kSecuritySetting);
    const QString keyMgmt = security.value(kKeyMgmt).toString();
    const QStringList proto = security.value(kProto).toStringList();
    // Only a list of exactly "wpa" counts as WPA. A missing list, or one that also names "rsn",
    // reads as WPA2.
    const bool wpaOnly = proto == QStringList{QStringLiteral("wpa")};
    if (keyMgmt == QLatin1String("none")) return kWifiWEP;
    if (keyMgmt == QLatin1String("wpa-psk")) return wpaOnly ? kWifiWPAPersonal : kWifiWPA2Personal;
    if (keyMgmt == QLatin1String("sae")) return kWifiWPA2Personal;
    if (keyMgmt == QLatin1String("ieee8021x")) return kWifi8021XWEP;
    if (keyMgmt == QLatin1String("wpa-eap")) return wpaOnly ? kWifiWPAEnterprise : kWifiWPA2Enterprise;
    return kWifiOpen;
}

void applySecurity(ConnectionSettings& settings, int securityMode, const std::optional<QString>& password) {
    QVariantMap& wireless = settings[kWirelessSetting];
    // An open network has no security setting, and the wireless setting must not go on naming one.
    if (securityMode == kWifiOpen) {
        settings.remove(kSecuritySetting);
        wireless.remove(QStringLiteral("security"));
        return;
    }
    // Starts from an empty map, so nothing of the former security survives, such as a WEP key
    // after a change to WPA. A caller that wants to keep the password has to pass it in.
    QVariantMap security;
    switch (securityMode) {
        case kWifiWEP:
            security.insert(kKeyMgmt, QStringLiteral("none"));
            if (password) security.insert(kWepKey, *password);
            break;
        case kWifiWPAPersonal:
        case kWifiWPA2Personal:
            security.insert(kKeyMgmt, QStringLiteral("wpa-psk"));
            security.insert(kProto, QStringList{securityMode == kWifiWPAPersonal ? QStringLiteral("wpa")
                                                                                : QStringLiteral("rsn")});
            if (password) security.insert(kPsk, *password);
            break;
        case kWifi8021XWEP:
            security.insert(kKeyMgmt, QStringLiteral("ieee8021x"));
            break;
        default:
            // Takes the enterprise modes and any mode not named above. As with 802.1X WEP, the
            // password is not written.
            security.insert(kKeyMgmt, QStringLiteral("wpa-eap"));
            security.insert(kProto, QStringList{securityMode == kWifiWPAEnterprise ? QStringLiteral("wpa")
                                                                                  : QStringLiteral("rsn")});
            break;
    }
    settings.insert(kSecuritySetting, security);
    wireless.insert(QStringLiteral("security"), kSecuritySetting);
}

std::optional<QString> passwordOfSettings(const ConnectionSettings& settings) {
    const QVariantMap security = settings.value(kSecuritySetting);
    // A key that is present but empty gives an empty string, not none; the pre-shared key wins if
    // both are there.
    for (const QString& key : {kPsk, kWepKey}) {
        if (security.contains(key)) return security.value(key).toString();
    }
    return std::nullopt;
}

ConnectionSettings newWirelessConnection(const QByteArray& ssid, int securityMode, bool hidden,
                                         const std::optional<QString>& password) {
    ConnectionSettings settings;
    settings[kConnectionSetting] = {
        {QStringLiteral("type"), kWirelessSetting},
        {QStringLiteral("id"), QString::fromUtf8(ssid)},
        {QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("autoconnect"), true},
    };
    // The SSID goes in as raw bytes, since it need not be valid text; the id above is only its
    // UTF-8 reading.
    settings[kWirelessSetting] = {
        {QStringLiteral("ssid"), ssid},
        {QStringLiteral("mode"), QStringLiteral("infrastructure")},
        {QStringLiteral("hidden"), hidden},
    };
    applySecurity(settings, securityMode, password);
    return settings;
}

}  // namespace platform::nm
