#pragma once
// Telephone numbers with and without the country code.

#include <QString>
#include <QStringList>

namespace pn {

// The number trimmed at both ends of everything but digits, "*", "+" and "#",
// without a leading "+code" or "code". "" for "". The code may be given with
// or without "+".
QString asNormalizedPhoneWithoutCountryCode(const QString& number, const QString& countryCode);

// The number n from asNormalizedPhoneWithoutCountryCode, "+" code n, and code n.
QStringList phoneVariationsWithCountryCode(const QString& number, const QString& countryCode);

// Only the digits and "+" of the number, with "+code" in front unless it
// already begins with it.
QString asNormalizedPhoneWithCountryCode(const QString& number, const QString& countryCode);

// False for a sender named by letters ("Telcel2"): no number one can answer,
// whatever digits it holds.
bool isAnswerableNumber(const QString& sender);

}  // namespace pn
