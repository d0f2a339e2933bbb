/*
 * Maps platform security modes to display text and to the exchange format's number pair, and reads
 * such a pair back. The two code tables must stay inverse: a mode written by
 * exchangeCodesForSecurityMode has to come back unchanged from securityModeForExchangeCodes.
 */
#include "PultaroApp/connection/wifi/KVWiFiSecurityModes.h"

#include "platform/wifi/WifiBackend.h"

QString securityModeAsString(int securityMode) {
    switch (securityMode) {
        case platform::kWifiOpen: return QStringLiteral("window.edit.wifi.profile.security.open");
        case platform::kWifiWEP: return QStringLiteral("WEP");
        case platform::kWifiWPAPersonal: return QStringLiteral("WPA Personal");
        case platform::kWifiWPA2Personal: return QStringLiteral("WPA2 Personal");
        case platform::kWifi8021XWEP: return QStringLiteral("802.1X WEP");
        case platform::kWifiWPAEnterprise:
        // Both enterprise modes share one text, so the text can't be turned back into a mode.
        case platform::kWifiWPA2Enterprise: return QStringLiteral("window.edit.wifi.profile.security.wpa.enterprise");
        default: return {};
    }
}

std::optional<KVWiFiExchangeCodes> exchangeCodesForSecurityMode(int securityMode) {
    switch (securityMode) {
        case platform::kWifiOpen: return KVWiFiExchangeCodes{1, 0};
        case platform::kWifiWEP: return KVWiFiExchangeCodes{0, 0};
        case platform::kWifiWPAPersonal: return KVWiFiExchangeCodes{6, 4};
        case platform::kWifiWPA2Personal: return KVWiFiExchangeCodes{6, 7};
        default: return std::nullopt;
    }
}

std::optional<int> securityModeForExchangeCodes(const KVWiFiExchangeCodes& codes) {
    switch (codes.authentication) {
        // Encryption matters only here: {0, 0} gives WEP and {1, 0} open, while {5, 7} still reads
        // as WPA2 Personal.
        case 0: return codes.encryption == 0 ? platform::kWifiWEP : platform::kWifiOpen;
        case 4: return platform::kWifiWPAPersonal;
        case 7: return platform::kWifiWPA2Personal;
        default: return std::nullopt;
    }
}
