// The decoding half of the codec.

#include <vector>

#include "PultaroApp/foundation/codecs/Gsm7.h"
#include "PultaroApp/sms/codec/PNPDUCodec.h"
#include "PultaroApp/sms/codec/PduDecoder.h"

std::optional<pn::sms::DecodedPdu> PNPDUCodec::decodeMessage(const QString& pdu, QString* reason) const {
    return pn::sms::decodePdu(pdu, reason);
}

// 8m binary digits for the first m octets of the hexadecimal text; reading
// stops at the text's end or at a pair that is not hexadecimal.
QString PNPDUCodec::decodeMessageHex2bin(int octets, const QString& hexString) const {
    QString binary;
    for (int i = 0; i < octets && 2 * i + 1 < hexString.size(); ++i) {
        bool ok = false;
        const uint octet = QStringView(hexString).mid(2 * i, 2).toUInt(&ok, 16);
        if (!ok) break;
        binary.append(QString::number(octet, 2).rightJustified(8, u'0'));
    }
    return binary;
}

// The septets packed in the first m octets of binary digits (most significant
// bit first), each as seven binary digits; reading stops at the text's end or
// at a digit that is neither "0" nor "1".
QString PNPDUCodec::decodeMessageDec8bbin7bbin(int octets, const QString& eightBin) const {
    std::vector<std::uint8_t> packed;
    for (int i = 0; i < octets && 8 * i + 7 < eightBin.size(); ++i) {
        bool ok = false;
        const uint octet = QStringView(eightBin).mid(8 * i, 8).toUInt(&ok, 2);
        if (!ok) break;
        packed.push_back(static_cast<std::uint8_t>(octet));
    }
    QString septets;
    for (const std::uint8_t septet : pn::gsm7::unpack(packed))
        septets.append(QString::number(septet, 2).rightJustified(7, u'0'));
    return septets;
}

// The text of septets given as whole groups of seven binary digits (a
// remainder is ignored); reading stops at a group that is not binary.
QString PNPDUCodec::decodeMessage7BBin2Message(const QString& binary) const {
    std::vector<std::uint8_t> septets;
    for (qsizetype at = 0; at + 7 <= binary.size(); at += 7) {
        bool ok = false;
        const uint septet = QStringView(binary).mid(at, 7).toUInt(&ok, 2);
        if (!ok) break;
        septets.push_back(static_cast<std::uint8_t>(septet));
    }
    return QString::fromStdU16String(pn::gsm7::toUtf16(septets));
}
