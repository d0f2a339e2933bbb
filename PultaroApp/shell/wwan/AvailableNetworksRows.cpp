/*
 * Prepares network rows, held as QVariantMaps, for display: it filters and searches them, and
 * derives the button state and password prompt for a row. The technology value alone decides
 * whether a row counts as Wi-Fi. WiFiRowCache is the one part with state; it bridges scans that
 * briefly return no Wi-Fi rows.
 */
#include "PultaroApp/shell/wwan/AvailableNetworksRows.h"

#include <QSet>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/shell/wwan/ShellTexts.h"

namespace pn {

bool isWiFiRow(const QVariantMap& row) { return row.value(kRowTechnology).toString() == KVWIFITechnology; }

QVariantList removeDuplicateWifisFrom(const QVariantList& rows) {
    QVariantList kept;
    QSet<QString> aliases;
    for (const QVariant& value : rows) {
        const QVariantMap row = value.toMap();
        if (isWiFiRow(row)) {
            const QString alias = row.value(kRowAlias).toString();
            // The first row with an alias wins and order is kept: Wi-Fi aliases A, empty, A leave
            // one A. Other technologies pass unchecked, duplicates included.
            if (alias.isEmpty() || aliases.contains(alias)) continue;
            aliases.insert(alias);
        }
        kept << value;
    }
    return kept;
}

bool existsWiFiProfiles(const QVariantList& rows) {
    for (const QVariant& row : rows) {
        if (isWiFiRow(row.toMap())) return true;
    }
    return false;
}

std::optional<QVariantMap> rowNamed(const QVariantList& rows, const QString& name) {
    for (const QVariant& value : rows) {
        const QVariantMap row = value.toMap();
        if (row.value(kRowName).toString() == name) return row;
    }
    return std::nullopt;
}

QVariantList WiFiRowCache::listFor(const QVariantList& fresh, bool wifiPowered) {
    if (!wifiPowered) {
        wifiRows_.clear();
        misses_ = 0;
        return fresh;
    }
    if (existsWiFiProfiles(fresh)) {
        wifiRows_.clear();
        for (const QVariant& row : fresh) {
            if (isWiFiRow(row.toMap())) wifiRows_ << row;
        }
        misses_ = 0;
        return fresh;
    }
    // misses_ counts lists in a row without Wi-Fi. If kToleratedMisses were 2, the first two would
    // get the remembered rows appended and the third would drop them. An empty cache returns
    // before counting.
    if (wifiRows_.isEmpty() || ++misses_ > kToleratedMisses) {
        wifiRows_.clear();
        misses_ = 0;
        return fresh;
    }
    return fresh + wifiRows_;
}

ConnectButtonState connectButtonStateFor(const QVariantMap& row) {
    // The second value is true for a row that can be connected, but for a connected row only if it
    // is WWAN.
    if (row.value(kRowIsConnected).toBool())
        return {QStringLiteral("button.label.disconect"), row.value(kRowTechnology).toString() == KVWWANTechnology};
    return {QStringLiteral("button.label.conect"), true};
}

QString networkPasswordText(const std::optional<QVariantMap>& row) {
    if (!row) return localizedFormat(QStringLiteral("window.dialog.ask.network.password"), {QString()});
    QString name = QStringLiteral("'%1'").arg(row->value(kRowName).toString());
    if (isWiFiRow(*row)) {
        // A missing or non-numeric security type converts to 0 and so gets the open text. A Wi-Fi
        // row named Home with type 2 gives 'Home' (WPA_PSK): while a row of another technology
        // stays 'Home', without a colon.
        switch (row->value(kRowSecurityType).toInt()) {
            case 0:
                name += QStringLiteral(" (%1):").arg(localizedText("window.edit.wifi.profile.security.open"));
                break;
            case 1:
                name += QStringLiteral(" (WEP):");
                break;
            case 2:
                name += QStringLiteral(" (WPA_PSK):");
                break;
            case 3:
                name += QStringLiteral(" (WPA2_PSK):");
                break;
            default:
                name += QLatin1Char(':');
        }
    }
    return localizedFormat(QStringLiteral("window.dialog.ask.network.password"), {name});
}

}  // namespace pn
