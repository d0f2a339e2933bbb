/*
 * Reads single octets out of hexadecimal SIM records to tell whether multiple zones are supported,
 * and cuts the current zone out of its record.
 */
#include "PultaroApp/modem/answers/HomeZoneAnswer.h"

#include "PultaroApp/modem/answers/HexText.h"

namespace pn::answers {

std::optional<int> byteValueInHexString(QStringView hex, int n) {
    // The size is signed, so for empty text the right side is -2 and byte 0 is refused too.
    if (n < 0 || 2 * static_cast<qsizetype>(n) > hex.size() - 2) return std::nullopt;
    const auto octets = octetsOfHex(hex.sliced(2 * static_cast<qsizetype>(n), 2));
    if (!octets) return std::nullopt;
    return static_cast<uint8_t>(octets->front());
}

int decodeMultiZoneSupport(QStringView hex) {
    const auto first = byteValueInHexString(hex, 0);
    const auto third = byteValueInHexString(hex, 2);
    const auto fifth = byteValueInHexString(hex, 4);
    if (!first || !third || !fifth) return -1;
    if (*first & 0x40) return (*fifth & 0x03) ? 10 : 0;
    return (*third & 0x04) ? 30 : 20;
}

CurrentZone currentZoneFromRecord(const QString& zoneRaw, const QString& flags) {
    static const QString kAllFilled(32, u'F');
    if (flags != QLatin1String("01") || zoneRaw.compare(kAllFilled, Qt::CaseInsensitive) == 0) return {};
    qsizetype cut = zoneRaw.indexOf(QLatin1String("FF"), 0, Qt::CaseInsensitive);
    if (cut < 0) return {};
    // Example: "4A4FFF" has its first "FF" at 3, inside the octet 4F; the cut moves to 4 and
    // leaves "4A4F".
    if (cut % 2 != 0 && cut + 1 < zoneRaw.size()) ++cut;
    return CurrentZone{true, zoneRaw.left(cut)};
}

}  // namespace pn::answers
