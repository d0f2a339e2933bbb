/*
 * Fills a format in one pass from left to right, appending to a separate result, so a "%@" that
 * arrives inside an argument is not expanded in its turn.
 */
#include "PultaroApp/foundation/strings/LocalizedFormat.h"

namespace pn {

QString fillLocalizedFormat(const QString& format, const QStringList& arguments) {
    QString result;
    result.reserve(format.size());
    qsizetype next = 0;  // the argument taken by the next "%@"
    // Gives the empty string for an index out of range, including the -1 that "%0$@" leads to.
    auto argument = [&](qsizetype index) { return index >= 0 && index < arguments.size() ? arguments[index] : QString(); };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            result.append(c);
            continue;
        }
        const QChar after = format[i + 1];
        if (after == QLatin1Char('%')) {
            result.append(QLatin1Char('%'));
            ++i;
        } else if (after == QLatin1Char('@')) {
            result.append(argument(next++));
            ++i;
        } else if (after.isDigit()) {
            // "%<n>$@": the n-th argument, counted from 1.
            qsizetype end = i + 1;
            qsizetype position = 0;
            // The test against 1000 keeps a long run of digits from overflowing: position can
            // reach 9999 at the most.
            while (end < format.size() && format[end].isDigit() && position < 1000)
                position = position * 10 + format[end++].digitValue();
            // For "%2$@" i moves on to the "@", and `next` stays where it was. Otherwise only the
            // "%" is written and its digits follow as ordinary characters.
            if (end + 1 < format.size() && format[end] == QLatin1Char('$') && format[end + 1] == QLatin1Char('@')) {
                result.append(argument(position - 1));
                i = end + 1;
            } else {
                result.append(c);
            }
        } else {
            result.append(c);
        }
    }
    return result;
}

}  // namespace pn
