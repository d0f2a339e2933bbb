#pragma once
// One Wi-Fi network as the application remembers it: the raw SSID, the
// security mode (numbered as platform::WifiSecurityMode), the password and the
// hidden-network flag.

#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/wifi/WifiBackend.h"

struct KVWirelessProfile {
    QByteArray ssid;
    int securityMode = platform::kWifiOpen;
    std::optional<QString> passphrase;
    // An 802.1X user profile goes with the network (none is ever made here;
    // enterprise networks come only from the system's list).
    bool hasUser8021XProfile = false;
    bool hidden = false;

    // Modes 4 to 6, or a profile with an 802.1X user profile.
    bool isEnterprise() const;
    // Not enterprise and not open: a network joined with a password.
    bool hasSimplePassword() const;
    // "%d:%@" of the mode and the SSID (the SSID as hexadecimal "0x..." when
    // it is not UTF-8), so a change of either makes another key.
    QString externalKey() const;
    // A copy with the mode, SSID and hidden flag, the password only when the
    // mode is not open, and the 802.1X user profile only for modes 4 to 6.
    static KVWirelessProfile profileFromOtherProfile(const KVWirelessProfile& other);

    friend bool operator==(const KVWirelessProfile&, const KVWirelessProfile&) = default;
};

// The SSID as shown: its UTF-8 text, with replacement characters where it is not.
QString displayTextOfSSID(const QByteArray& ssid);
