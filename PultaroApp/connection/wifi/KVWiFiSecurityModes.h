#pragma once
// The security modes' display texts and their codes in the Wi-Fi exchange
// file.

#include <QString>
#include <optional>

// The localised key or text shown for a mode; empty for unknown modes.
QString securityModeAsString(int securityMode);

struct KVWiFiExchangeCodes {
    int encryption = 0;
    int authentication = 0;
    friend bool operator==(const KVWiFiExchangeCodes&, const KVWiFiExchangeCodes&) = default;
};

// Open, WEP, WPA and WPA2 Personal only; the enterprise modes have none.
std::optional<KVWiFiExchangeCodes> exchangeCodesForSecurityMode(int securityMode);
// Authentication 4 is WPA and 7 WPA2 Personal; authentication 0 is WEP with
// encryption 0 and open with any other encryption; anything else is unknown.
std::optional<int> securityModeForExchangeCodes(const KVWiFiExchangeCodes& codes);
