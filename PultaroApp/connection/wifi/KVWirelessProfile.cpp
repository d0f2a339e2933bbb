/*
 * Classifies, copies and names Wi-Fi profiles by their mode and raw SSID bytes. An SSID needn't be
 * valid text, so the key uses a strict decoder with a hexadecimal fallback, while the display text
 * accepts replacement characters.
 */
#include "PultaroApp/connection/wifi/KVWirelessProfile.h"

#include <QStringDecoder>

bool KVWirelessProfile::isEnterprise() const {
    return securityMode == platform::kWifi8021XWEP || securityMode == platform::kWifiWPAEnterprise ||
           securityMode == platform::kWifiWPA2Enterprise || hasUser8021XProfile;
}

bool KVWirelessProfile::hasSimplePassword() const {
    return !isEnterprise() && securityMode != platform::kWifiOpen;
}

namespace {

std::optional<QString> strictUtf8(const QByteArray& bytes) {
    // Stateless makes a sequence cut short at the end an error, as no later call could complete
    // it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

}  // namespace

QString KVWirelessProfile::externalKey() const {
    const std::optional<QString> text = strictUtf8(ssid);
    const QString ssidPart = text ? *text : QStringLiteral("0x") + QString::fromLatin1(ssid.toHex());
    // The SSID goes in last, so a "%1" inside it isn't taken for a placeholder.
    return QStringLiteral("%1:%2").arg(securityMode).arg(ssidPart);
}

KVWirelessProfile KVWirelessProfile::profileFromOtherProfile(const KVWirelessProfile& other) {
    KVWirelessProfile copy;
    copy.ssid = other.ssid;
    copy.securityMode = other.securityMode;
    copy.hidden = other.hidden;
    if (other.securityMode != platform::kWifiOpen) copy.passphrase = other.passphrase;
    // The range test relies on the three enterprise modes being numbered consecutively.
    const bool enterpriseMode = other.securityMode >= platform::kWifi8021XWEP &&
                                other.securityMode <= platform::kWifiWPA2Enterprise;
    copy.hasUser8021XProfile = enterpriseMode && other.hasUser8021XProfile;
    return copy;
}

QString displayTextOfSSID(const QByteArray& ssid) { return QString::fromUtf8(ssid); }
