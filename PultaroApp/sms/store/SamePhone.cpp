#include "PultaroApp/sms/store/SamePhone.h"

#include <algorithm>

#include "PultaroApp/sms/store/ReceivedMessage.h"

namespace pn::sms {

namespace {

// Mexico's and Argentina's national numbers have ten digits.
constexpr qsizetype kNationalLength = 10;

// Argentina dials a mobile within the country with "15" between the area
// code (two to four digits) and the subscriber's number: "011 15 1234-5678"
// is "11 1234-5678", which abroad is "+54 9 11 1234-5678". Area codes are
// prefix-free, so the first "15" after two, three or four digits is the one.
QString withoutArgentineMobilePrefix(const QString& digits, const QString& code) {
    if (code != QLatin1String("54") || digits.size() != kNationalLength + 2) return digits;
    for (qsizetype area = 2; area <= 4; ++area) {
        if (QStringView(digits).mid(area, 2) == QLatin1String("15")) return digits.left(area) + digits.mid(area + 2);
    }
    return digits;
}

}  // namespace

QString nationalDigits(const QString& number, const QString& countryCode) {
    const QString written = phoneWithoutSeparators(number);
    QString digits;
    bool international = written.startsWith(u'+');
    for (qsizetype at = international ? 1 : 0; at < written.size(); ++at) {
        const QChar c = written.at(at);
        if (c < u'0' || c > u'9') return written.toCaseFolded();  // a name or a service code
        digits.append(c);
    }
    if (!international && digits.startsWith(QLatin1String("00"))) {
        international = true;
        digits.remove(0, 2);
    }
    QString code = countryCode.trimmed();
    if (code.startsWith(u'+')) code.remove(0, 1);
    if (!code.isEmpty() && digits.startsWith(code) && (international || digits.size() > kNationalLength)) {
        const QString national = digits.mid(code.size());
        // One mobile digit may stand between the code and the national number.
        if (national.size() == kNationalLength + 1) return national.right(kNationalLength);
        return withoutArgentineMobilePrefix(national, code);
    }
    if (international) return u'+' + digits;
    const QString withoutTrunk = digits.startsWith(u'0') ? digits.mid(1) : digits;
    if (const QString mobile = withoutArgentineMobilePrefix(withoutTrunk, code); mobile.size() == kNationalLength)
        return mobile;
    if (digits.size() > kNationalLength && digits.startsWith(u'0')) return digits.right(kNationalLength);
    return digits;
}

bool hasPhone(const platform::Person& person, const QString& number, const QString& countryCode) {
    const QString digits = nationalDigits(number, countryCode);
    if (digits.isEmpty()) return false;
    return std::any_of(person.phones.begin(), person.phones.end(), [&](const platform::LabelledValue& phone) {
        return nationalDigits(phone.value, countryCode) == digits;
    });
}

}  // namespace pn::sms
