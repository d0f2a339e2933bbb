/*
 * Gives telephone numbers with and without a country code by comparing and cutting prefixes, with
 * no knowledge of numbering plans. plusForm first brings the code to its "+" form, so "52" and
 * "+52" act alike, and phoneVariationsWithCountryCode builds its three forms on the stripped
 * number.
 */
#include "PultaroApp/foundation/strings/PhoneNumbers.h"

#include <algorithm>

namespace pn {
namespace {

bool isPhoneCharacter(QChar c) { return (c >= u'0' && c <= u'9') || c == u'*' || c == u'+' || c == u'#'; }

QString plusForm(const QString& countryCode) {
    return countryCode.startsWith(u'+') ? countryCode : u'+' + countryCode;
}

}  // namespace

QString asNormalizedPhoneWithoutCountryCode(const QString& number, const QString& countryCode) {
    if (number.isEmpty()) return QStringLiteral("");
    const QString withPlus = plusForm(countryCode);
    const QString bare = withPlus.mid(1);
    // Only the ends are trimmed, and marks inside stay: "(55) 1234" becomes "55) 1234".
    qsizetype begin = 0, end = number.size();
    while (begin < end && !isPhoneCharacter(number[begin])) ++begin;
    while (end > begin && !isPhoneCharacter(number[end - 1])) --end;
    const QString trimmed = number.mid(begin, end - begin);
    if (bare.isEmpty()) return trimmed;  // no code to remove, not even a lone "+"
    // At most one prefix is removed. With the code 52, both "+525512" and "525512" give "5512".
    if (trimmed.startsWith(withPlus)) return trimmed.mid(withPlus.size());
    if (trimmed.startsWith(bare)) return trimmed.mid(bare.size());
    return trimmed;
}

QStringList phoneVariationsWithCountryCode(const QString& number, const QString& countryCode) {
    const QString local = asNormalizedPhoneWithoutCountryCode(number, countryCode);
    // A code given as "+52" must not give "++52...", which matches no stored number.
    const QString bare = plusForm(countryCode).mid(1);
    return {local, u'+' + bare + local, bare + local};
}

QString asNormalizedPhoneWithCountryCode(const QString& number, const QString& countryCode) {
    QString kept;
    for (QChar c : number) {
        if ((c >= u'0' && c <= u'9') || c == u'+') kept.append(c);
    }
    const QString withPlus = plusForm(countryCode);
    // With the code 52, "55 12-34" becomes "+52551234", while "+52 55" becomes "+5255" without a
    // second prefix.
    return kept.startsWith(withPlus) ? kept : withPlus + kept;
}

bool isAnswerableNumber(const QString& sender) {
    // An empty sender holds no letter and so gives true.
    return std::none_of(sender.begin(), sender.end(), [](QChar c) { return c.isLetter(); });
}

}  // namespace pn
