#pragma once
// The Wi-Fi exchange format: one profile as a "wifi-connection" element, in
// the files users export and import (root "kova") and in the regional
// configuration. Every value is written through the XML library, and what
// XML text cannot carry exactly is refused with a reason rather than changed.

#include <QByteArray>
#include <QString>
#include <optional>
#include <pugixml.hpp>

#include "PultaroApp/connection/wifi/KVWirelessProfile.h"
#include "PultaroApp/foundation/xml/BoundedXmlDocument.h"

struct KVWiFiXMLText {
    std::optional<QString> text;
    QString error;  // why there is no text
};

struct KVWiFiProfileRead {
    std::optional<KVWirelessProfile> profile;
    QString error;  // why there is no profile
};

// The profile as one "wifi-connection" element. Refused: enterprise modes,
// SSIDs that are empty, longer than 32 bytes, not UTF-8 or holding control
// characters.
KVWiFiXMLText wirelessProfileToXML(const KVWirelessProfile& profile);
// The profile of a "profile" element (its direct children "ssid",
// "encryption", "authentication", "network-password", "hidden").
KVWiFiProfileRead wirelessProfileFromXML(pugi::xml_node profileElement);

// A whole exchange file for the profile; `country` is the subzone, written
// upper-cased.
KVWiFiXMLText wirelessProfileExchangeFile(const KVWirelessProfile& profile, const QString& country);
// The profile of an exchange file: a "kova" root whose only element is one
// "wifi-connection".
KVWiFiProfileRead wirelessProfileFromExchangeFile(const QByteArray& content);

inline constexpr qsizetype kMaxWiFiExchangeFileSize = 64 * 1024;
// An exchange file holds one small profile a few levels down; it is read
// through the bounded reader (no document type) within these bounds.
inline constexpr pn::xml::XmlLimits kWiFiExchangeFileLimits{kMaxWiFiExchangeFileSize, 16, 8192, 4096};
