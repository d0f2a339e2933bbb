#include "PultaroApp/sms/store/SamePhone.h"

#include <algorithm>

#include "PultaroApp/sms/store/ReceivedMessage.h"

namespace pn::sms {

namespace {

// Mexico's and Argentina's national numbers have ten digits.
constexpr qsizetype kNationalLength = 10;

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
        return national;
    }
    if (international) return u'+' + digits;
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
