/*
 * Bridges QString and the gsm7 codec, and swaps the characters of each pair.
 */
#include "PultaroApp/foundation/strings/Gsm7Text.h"

#include "PultaroApp/foundation/codecs/Gsm7.h"

namespace pn {

QString stringWithHexGSM7String(const QString& hex) {
    // One byte per character keeps the octet count at length / 2.
    const QByteArray digits = hex.toLatin1();
    return QString::fromStdU16String(gsm7::decodeHex(std::string_view(digits.constData(), digits.size())));
}

QString hexGSM7String(const QString& text) {
    // QChar is one UTF-16 unit, so the text can be viewed in place without a copy.
    const gsm7::Septets septets = gsm7::fromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()), text.size()));
    return QString::fromStdString(gsm7::packToHex(septets.septets));
}

std::optional<QString> kova_swapNibbles(const QString& text) {
    // An empty text is even and comes back empty, not as nothing.
    if (text.size() % 2 != 0) return std::nullopt;
    QString swapped = text;
    for (qsizetype i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    return swapped;
}

}  // namespace pn
