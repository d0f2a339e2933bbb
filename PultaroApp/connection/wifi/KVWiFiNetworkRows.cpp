/*
 * Turns one scanned network into the map of values the interface shows. networkRow gets the level
 * from the RSSI, the image name from that level, and the texts from the security, zone and
 * connection state. Nothing is kept between calls; the wording comes from the shared string
 * tables.
 */
#include "PultaroApp/connection/wifi/KVWiFiNetworkRows.h"

#include <cstdlib>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/regional/profiles/ConnectionRequestKeys.h"

int normalizeRSSI(int rssi) {
    // Without this check an RSSI of 0 would give q = 100 and full signal.
    if (rssi == 0) return 0;
    const int magnitude = std::abs(rssi);
    const int q = magnitude >= 100 ? 0 : 100 - magnitude;
    // The limits are strict: -51 gives q = 49 and level 5, while -52 gives q = 48 and level 4. At
    // -100 and weaker q is held at 0.
    if (q > 48) return 5;
    if (q > 24) return 4;
    if (q > 16) return 3;
    if (q > 10) return 2;
    if (q > 1) return 1;
    return 0;
}

QString signalImageName(int level) { return QStringLiteral("0%1_icn_cobertura_WiFi").arg(level); }

QString aliasForSSID(const QByteArray& ssid) {
    // Only this exact byte sequence matches; another case or a trailing space shows the SSID
    // itself.
    if (ssid == "Harbourzone") return QStringLiteral("Kyra UK Wi-Fi");
    return QString::fromUtf8(ssid);
}

QVariantMap networkRow(const platform::WifiNetwork& network, const KVWiFiRowContext& context) {
    const auto localized = [](const QString& key) {
        return pn::StringsTables::shared().localizedString(key);
    };
    const int level = normalizeRSSI(network.rssi);
    const bool open = network.securityMode == platform::kWifiOpen;
    const bool kyrauk = context.zone.toLower() == QLatin1String("kyrauk");
    QString security = open ? QStringLiteral("window.available.networks.wifi.tooltip.unsecuredwifi")
                            : QStringLiteral("window.available.networks.wifi.tooltip.securedwifi");
    // The suffix selects the zone's own wording, and the longer key is also what "tooltipSecurity"
    // carries.
    if (kyrauk) security += QStringLiteral(".kyrauk");
    const QString status = context.connected
                               ? QStringLiteral("window.available.networks.wifi.tooltip.nettype.status.connected")
                               : QStringLiteral("window.available.networks.wifi.tooltip.nettype.status.disconnected");
    // "name" is decoded text for display, while "ssid" and "network" keep the exact bytes needed
    // to match a network. In "securityMode" being connected wins over open or locked.
    return {
        {QStringLiteral("name"), QString::fromUtf8(network.ssid)},
        {QStringLiteral("ssid"), network.ssid},
        {QStringLiteral("network"), network.ssid},
        {QStringLiteral("technology"), KVWIFITechnology},
        {QStringLiteral("signal"), level},
        {QStringLiteral("signalImage"), signalImageName(level)},
        {QStringLiteral("securityType"), network.securityMode},
        {QStringLiteral("securityMode"), context.connected ? QStringLiteral("status.connected")
                                         : open            ? QStringLiteral("unlock")
                                                           : QStringLiteral("lock")},
        {QStringLiteral("tooltip"), pn::fillLocalizedFormat(localized(status), {localized(security)})},
        {QStringLiteral("tooltipSecurity"), security},
        {QStringLiteral("isConnected"), context.connected},
        {QStringLiteral("alias"), aliasForSSID(network.ssid)},
        {pn::request::key(pn::request::kDeviceKey), QVariant::fromValue(context.device)},
    };
}
