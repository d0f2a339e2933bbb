/*
 * Builds a reduced copy of a phone number in one pass.
 */
#include "PultaroApp/sms/ui/MessageCentreNumberFilter.h"

namespace pn::sms {

QString filteredMessageCentreNumber(const QString& typed) {
    QString kept;
    kept.reserve(typed.size());
    // Only the very first character counts, so " +49" gives "49".
    if (typed.startsWith(QLatin1Char('+'))) kept.append(QLatin1Char('+'));
    for (const QChar c : typed) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) kept.append(c);
    }
    return kept;
}

}  // namespace pn::sms
