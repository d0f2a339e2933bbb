/*
 * Turns hexadecimal text into an opaque colour by shifting in one digit at a time.
 */
#include "PultaroApp/widgets/image/HexColor.h"

namespace pn {

QColor colorWithHexColorString(const QString& text) {
    QStringView digits(text);
    if (digits.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) digits = digits.mid(2);
    quint64 value = 0;
    for (QChar c : digits) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0) break;
        // Only the low 24 bits reach the colour, so the last six digits count: "1200517a" gives 0,
        // 81, 122.
        value = ((value << 4) | quint64(digit)) & 0xffffffffffffULL;  // stays bounded for long texts
    }
    return QColor::fromRgbF(float((value >> 16) & 255) / 255.f, float((value >> 8) & 255) / 255.f,
                            float(value & 255) / 255.f, 1.f);
}

}  // namespace pn
