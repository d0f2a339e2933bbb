#include "PultaroApp/expenses/ui/AlertLimitTexts.h"

#include <cmath>

namespace alerts {

bool needsDecimals(double megabytes) {
    const QString text = QString::asprintf("%.3f", megabytes);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point >= 0 && point + 1 < text.size() && text[point + 1] != QLatin1Char('0');
}

QString itemTitle(double megabytes) {
    if (megabytes >= 1024) {
        const double gigabytes = megabytes / 1024;
        if (std::floor(gigabytes) == gigabytes) return QString::asprintf("%d GB", static_cast<int>(gigabytes));
        return QString::asprintf("%.1f GB", gigabytes);
    }
    return QString::asprintf("%d MB", static_cast<int>(megabytes));
}

QString amountLabel(double megabytes) {
    return needsDecimals(megabytes) ? QString::asprintf("(%.1f MB)", megabytes)
                                    : QString::asprintf("(%d MB)", static_cast<int>(megabytes));
}

QString customAmountText(double megabytes) {
    return needsDecimals(megabytes) ? QString::asprintf("%.1f", megabytes)
                                    : QString::asprintf("%d", static_cast<int>(megabytes));
}

std::optional<int> parseTypedLimit(const QString& text, int lowest) {
    if (text.isEmpty() || text.size() > 5) return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    const int value = text.toInt();
    if (value < lowest || value > kLargestTypedLimit) return std::nullopt;
    return value;
}

}  // namespace alerts
