/*
 * Writes a profile as XML nodes and reads one back. Both exports pass through exportableSSID and
 * then share buildConnection, differing only in what surrounds the element. The import runs the
 * other way: the bounded parser gives a document, wirelessProfileFromExchangeFile checks its shape
 * and wirelessProfileFromXML its values. A refusal comes back as an error text with no profile or
 * XML beside it.
 */
#include "PultaroApp/connection/wifi/KVWirelessProfileXML.h"

#include <QStringDecoder>
#include <sstream>

#include "PultaroApp/connection/wifi/KVWiFiSecurityModes.h"
#include "PultaroApp/foundation/codecs/ObfuscatedPassword.h"

namespace {

// Decodes strictly, so that bytes which are not UTF-8 are refused instead of being replaced and
// exported under another name.
std::optional<QString> xmlSafeText(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    // The loop sees UTF-16 units. A character beyond the first plane comes as two surrogates,
    // which pass both tests.
    for (const QChar c : text) {
        // XML text turns line ends into "\n" and can't hold other controls.
        if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) return std::nullopt;
    }
    return text;
}

// pugixml copies the value, so the temporary UTF-8 bytes need only last for the call, and it
// escapes markup characters such as "&" when the node is printed.
void addText(pugi::xml_node parent, const char* name, const QString& text) {
    pugi::xml_node element = parent.append_child(name);
    // An empty text node too, so the element is written with both tags.
    element.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

// The indent string is empty, so elements get line breaks but no leading blanks.
std::string writeNode(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_indent | pugi::format_no_declaration);
    return out.str();
}

// Expects an SSID and codes that have been checked already, and can't fail. The new element
// belongs to the parent's document, and the returned node is only a handle into it.
pugi::xml_node buildConnection(pugi::xml_node parent, const KVWirelessProfile& profile, const QString& ssidText,
                               const KVWiFiExchangeCodes& codes) {
    pugi::xml_node connection = parent.append_child("wifi-connection");
    connection.append_attribute("readonly").set_value("0");
    addText(connection, "name", ssidText);
    pugi::xml_node element = connection.append_child("profile");
    addText(element, "ssid", ssidText);
    addText(element, "encryption", QString::number(codes.encryption));
    addText(element, "authentication", QString::number(codes.authentication));
    // The password is written encoded. A passphrase left over on an open network is dropped, and
    // the element is then written empty.
    const std::string password = profile.passphrase && profile.securityMode != platform::kWifiOpen
                                     ? pn::ObfuscatedPassword::defaultEncode(profile.passphrase->toStdString())
                                     : std::string();
    addText(element, "network-password", QString::fromStdString(password));
    addText(element, "hidden", profile.hidden ? QStringLiteral("1") : QStringLiteral("0"));
    // This block and the "mac" element hold constants; nothing in them comes from the profile, and
    // wirelessProfileFromXML doesn't look at them.
    pugi::xml_node auth = element.append_child("auth-802-1x");
    addText(auth, "type", QStringLiteral("0"));
    addText(auth, "user", QString());
    addText(auth, "password", QString());
    addText(element, "mac", QStringLiteral("0.0.0.0.0.0"));
    return connection;
}

// Checks what can be exported; the SSID's text when it can.
std::optional<QString> exportableSSID(const KVWirelessProfile& profile, QString& error) {
    // Checking the mode here is what lets both callers dereference exchangeCodesForSecurityMode
    // without testing it again.
    if (!exchangeCodesForSecurityMode(profile.securityMode)) {
        error = QStringLiteral("Only open, WEP, WPA and WPA2 Personal profiles can be exported");
        return std::nullopt;
    }
    // The limit counts bytes, not characters: 17 letters of two UTF-8 bytes each make 34 and are
    // refused.
    if (profile.ssid.isEmpty() || profile.ssid.size() > platform::kMaxSSIDLength) {
        error = QStringLiteral("The network name must have 1 to 32 bytes");
        return std::nullopt;
    }
    const std::optional<QString> text = xmlSafeText(profile.ssid);
    if (!text) error = QStringLiteral("The network name can't be written as text in an exchange file");
    return text;
}

// The text of the only direct child named `name`; none when absent.
std::optional<QString> childText(pugi::xml_node element, const char* name, QString& error) {
    pugi::xml_node found;
    for (pugi::xml_node child : element.children(name)) {
        // A duplicate is an error, not a matter of first or last one wins, so a file can't be read
        // in two ways.
        if (found) {
            error = QStringLiteral("The profile has more than one \"%1\"").arg(QLatin1String(name));
            return std::nullopt;
        }
        found = child;
    }
    // An absent child leaves `error` untouched, which is how the caller tells a missing value from
    // a refused one. A child without content gives an empty text instead.
    if (!found) return std::nullopt;
    QString text;
    // Text and CDATA sections are separate nodes and are joined in order: "ab" followed by a CDATA
    // "c" gives "abc". A nested element is refused.
    for (pugi::xml_node part : found.children()) {
        if (part.type() != pugi::node_pcdata && part.type() != pugi::node_cdata) {
            error = QStringLiteral("The profile's \"%1\" is not plain text").arg(QLatin1String(name));
            return std::nullopt;
        }
        text += QString::fromUtf8(part.value());
    }
    return text;
}

// Blanks around the number are allowed, so " 6 " gives 6; "6a", an empty text or a value beyond
// int gives none.
std::optional<int> number(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

KVWiFiProfileRead refuse(const QString& error) { return {std::nullopt, error}; }

}  // namespace

KVWiFiXMLText wirelessProfileToXML(const KVWirelessProfile& profile) {
    QString error;
    const std::optional<QString> ssid = exportableSSID(profile, error);
    if (!ssid) return {std::nullopt, error};
    // The document owns the nodes, so the text has to be made before it goes out of scope.
    pugi::xml_document document;
    const pugi::xml_node connection =
        buildConnection(document, profile, *ssid, *exchangeCodesForSecurityMode(profile.securityMode));
    return {QString::fromStdString(writeNode(connection)), {}};
}

KVWiFiXMLText wirelessProfileExchangeFile(const KVWirelessProfile& profile, const QString& country) {
    QString error;
    const std::optional<QString> ssid = exportableSSID(profile, error);
    if (!ssid) return {std::nullopt, error};
    pugi::xml_document document;
    // Added explicitly so that the encoding is named. When a document has no declaration,
    // pugixml's save writes one that gives only the version for UTF-8.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node root = document.append_child("kova");
    root.append_attribute("country").set_value(country.toUpper().toUtf8().constData());
    buildConnection(root, profile, *ssid, *exchangeCodesForSecurityMode(profile.securityMode));
    std::ostringstream out;
    document.save(out, "", pugi::format_indent);
    return {QString::fromStdString(out.str()), {}};
}

KVWiFiProfileRead wirelessProfileFromXML(pugi::xml_node profileElement) {
    if (!profileElement) return refuse(QStringLiteral("There is no profile"));
    QString error;
    // The five reads share one error text, so a single test after them is enough. If several fail,
    // the last failure is the one reported.
    const std::optional<QString> ssidText = childText(profileElement, "ssid", error);
    const std::optional<QString> encryption = childText(profileElement, "encryption", error);
    const std::optional<QString> authentication = childText(profileElement, "authentication", error);
    const std::optional<QString> password = childText(profileElement, "network-password", error);
    const std::optional<QString> hidden = childText(profileElement, "hidden", error);
    if (!error.isEmpty()) return refuse(error);
    // The password and the hidden flag are not demanded here: the need for a password depends on
    // the mode, and the flag has a default.
    if (!ssidText || !encryption || !authentication)
        return refuse(QStringLiteral("The profile lacks its network name or security"));
    const std::optional<int> encryptionCode = number(*encryption);
    const std::optional<int> authenticationCode = number(*authentication);
    if (!encryptionCode || !authenticationCode)
        return refuse(QStringLiteral("The profile's security codes are not numbers"));
    // For example, encryption 6 with authentication 7 gives WPA2 Personal, and authentication 5 is
    // refused with both numbers in the message.
    const std::optional<int> mode = securityModeForExchangeCodes({*encryptionCode, *authenticationCode});
    if (!mode)
        return refuse(QStringLiteral("The profile's security (encryption %1, authentication %2) is not known")
                          .arg(*encryptionCode)
                          .arg(*authenticationCode));

    KVWirelessProfile profile;
    // The name is taken as it stands, without trimming, because blanks are part of an SSID. Its
    // length is tested after the conversion, as the limit is in bytes.
    profile.ssid = ssidText->toUtf8();
    if (profile.ssid.isEmpty() || profile.ssid.size() > platform::kMaxSSIDLength)
        return refuse(QStringLiteral("The network name must have 1 to 32 bytes"));
    profile.securityMode = *mode;
    // Without the element the profile stays not hidden; a value that is present must be exactly 0
    // or 1.
    if (hidden) {
        const std::optional<int> flag = number(*hidden);
        if (!flag || (*flag != 0 && *flag != 1))
            return refuse(QStringLiteral("The profile's hidden flag is neither 0 nor 1"));
        profile.hidden = *flag == 1;
    }
    // For an open network a password in the file is ignored. For the other modes it must be there,
    // decode, and not decode to an empty text.
    if (*mode != platform::kWifiOpen) {
        if (!password || password->isEmpty()) return refuse(QStringLiteral("The profile has no password"));
        const std::optional<std::string> decoded = pn::ObfuscatedPassword::defaultDecode(password->toStdString());
        if (!decoded || decoded->empty()) return refuse(QStringLiteral("The profile's password can't be read"));
        profile.passphrase = QString::fromStdString(*decoded);
    }
    return {profile, {}};
}

KVWiFiProfileRead wirelessProfileFromExchangeFile(const QByteArray& content) {
    // A network name of blanks only is a text of its own.
    const pn::xml::XmlRead read = pn::xml::parseBoundedXml(content, kWiFiExchangeFileLimits, pn::xml::Damage::Refused,
                                                           pn::xml::BlankText::KeptWhenAlone);
    if (!read) return refuse(QStringLiteral("The file is not a readable profile file (%1)").arg(read.error));
    const pugi::xml_document& document = *read.document;
    const pugi::xml_node root = document.document_element();
    // An empty node has an empty name in pugixml, so a document without a root element is refused
    // here too.
    if (std::string_view(root.name()) != "kova") return refuse(QStringLiteral("The file is not an exchange file"));
    pugi::xml_node connection;
    for (pugi::xml_node child : root.children()) {
        // Comments and other nodes that are not elements don't count towards the single profile.
        if (child.type() != pugi::node_element) continue;
        // A second element of any name is refused, as is a first one with another name.
        if (connection || std::string_view(child.name()) != "wifi-connection")
            return refuse(QStringLiteral("The file must hold exactly one Wi-Fi profile"));
        connection = child;
    }
    if (!connection) return refuse(QStringLiteral("The file must hold exactly one Wi-Fi profile"));
    pugi::xml_node profile;
    // Only "profile" children are counted here; others, such as the "name" that the export writes,
    // are passed over.
    for (pugi::xml_node child : connection.children("profile")) {
        if (profile) return refuse(QStringLiteral("The file must hold exactly one Wi-Fi profile"));
        profile = child;
    }
    // With no "profile" child the node is empty, and the called function refuses it.
    return wirelessProfileFromXML(profile);
}
