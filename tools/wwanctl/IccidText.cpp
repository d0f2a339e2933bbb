/*
 * Decodes the SIM's stored serial digits, refusing malformed data.
 */
#include "tools/wwanctl/IccidText.h"

std::optional<QString> decodeIccid(const QByteArray& file) {
    QString digits;
    bool padding = false;
    for (const char byte : file) {
        const auto value = static_cast<unsigned char>(byte);
        // Low nibble first: bytes 0x98 0xF1 give 8, 9, 1 and then padding, so "891".
        for (const int nibble : {value & 0x0F, value >> 4}) {
            if (nibble == 0x0F) {
                padding = true;
            } else if (nibble > 9 || padding) {
                return std::nullopt;
            } else {
                digits += QChar(u'0' + nibble);
            }
        }
    }
    if (digits.isEmpty()) return std::nullopt;
    return digits;
}
