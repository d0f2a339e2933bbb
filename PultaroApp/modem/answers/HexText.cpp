/*
 * Turns text read from a modem into octets or readable text: hexadecimal digits into octets, UCS2
 * digits by way of those octets into UTF-16, and one-character-per-byte text into its UTF-8
 * reading. The hexadecimal functions refuse bad input outright, while textOfLatin1Bytes falls back
 * to its input and so has a result for any text.
 */
#include "PultaroApp/modem/answers/HexText.h"

#include <QStringDecoder>

namespace pn::answers {

namespace {

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

}  // namespace

std::optional<QByteArray> octetsOfHex(QStringView hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    QByteArray octets;
    octets.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        octets.append(static_cast<char>((high << 4) | low));
    }
    return octets;
}

std::optional<QString> textOfUcs2Hex(QStringView hex) {
    if (hex.size() % 4 != 0) return std::nullopt;
    const std::optional<QByteArray> octets = octetsOfHex(hex);
    if (!octets) return std::nullopt;
    QString text;
    text.reserve(octets->size() / 2);
    for (qsizetype i = 0; i < octets->size(); i += 2) {
        // char may be signed, so each octet goes through uint8_t to keep sign bits out of the
        // unit: "20AC" gives 0x20 and 0xAC, then 0x20AC.
        const auto unit = static_cast<char16_t>((static_cast<uint8_t>(octets->at(i)) << 8) |
                                                static_cast<uint8_t>(octets->at(i + 1)));
        text.append(QChar(unit));
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // Steps over the low half, which would look unpaired on its own turn.
            ++i;
            continue;
        }
        if (text[i].isSurrogate()) return std::nullopt;
    }
    return text;
}

QString textOfLatin1Bytes(QStringView text) {
    bool plainAscii = true;
    for (QChar c : text) {
        if (c.unicode() > 0xFF) return text.toString();  // not bytes: already text
        if (c.unicode() > 0x7F) plainAscii = false;
    }
    if (plainAscii) return text.toString();
    const QByteArray bytes = text.toLatin1();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens when the result becomes a QString, so hasError() must be asked after this
    // line. The bytes C3 A9 decode to one character; a lone E9 is an error, and the text stays as
    // it was.
    const QString decoded = utf8.decode(bytes);
    if (utf8.hasError()) return text.toString();
    return decoded;
}

}  // namespace pn::answers
