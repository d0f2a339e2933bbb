/*
 * Reads the phone number out of one raw SIM record. The fixed part is located from the record's
 * end, its length octet is checked, and then the BCD digits are unpacked one by one. One bad digit
 * refuses the whole record.
 */
#include "PultaroApp/modem/answers/MsisdnRecord.h"

namespace pn::answers {

namespace {

constexpr qsizetype kFixedPart = 14;
constexpr int kLongestNumberPart = 11;  // TON/NPI and ten BCD octets
constexpr int kInternationalTon = 0x10;

std::optional<QChar> digitOf(int nibble) {
    if (nibble <= 9) return QChar(u'0' + nibble);
    if (nibble == 0xA) return QChar(u'*');
    if (nibble == 0xB) return QChar(u'#');
    return std::nullopt;
}

}  // namespace

std::optional<MsisdnRecord> parseMsisdnRecord(const QByteArray& record) {
    if (record.size() < kFixedPart) return std::nullopt;
    // Whatever precedes the last 14 octets is the alpha identifier: a 30-octet record has its
    // length octet at index 16.
    const qsizetype base = record.size() - kFixedPart;
    const int length = static_cast<uint8_t>(record[base]);
    // The upper limit also keeps the loop inside the record: length 11 reads ten octets, up to
    // base + 11 of base + 13.
    if (length < 2 || length > kLongestNumberPart) return std::nullopt;
    MsisdnRecord result;
    result.tonNpi = static_cast<uint8_t>(record[base + 1]);
    QString digits;
    bool ended = false;
    // The length counts the TON/NPI octet too, hence one less here.
    for (int i = 0; i < length - 1; ++i) {
        const int octet = static_cast<uint8_t>(record[base + 2 + i]);
        // Low half first: octet 0x21 gives "1", then "2".
        for (int nibble : {octet & 0x0F, octet >> 4}) {
            if (nibble == 0xF) {
                ended = true;
                continue;
            }
            const auto digit = digitOf(nibble);
            // A digit after the filler, or one of the pause and wild values, is no own number.
            if (ended || !digit) return std::nullopt;
            digits.append(*digit);
        }
    }
    if (digits.isEmpty()) return std::nullopt;
    // The mask keeps the type-of-number bits alone: 0x91 gives 0x10 and a "+", 0x81 gives 0 and
    // none.
    if ((result.tonNpi & 0x70) == kInternationalTon) digits.prepend(u'+');
    result.number = digits;
    return result;
}

}  // namespace pn::answers
