#pragma once
// Whether two numbers, written however address books and networks write
// them, reach the same line: "+52 1 55 1234 5678", "(55) 1234-5678",
// "044 55 1234 5678" and "5512345678" are one number in Mexico.

#include <QString>

#include "platform/addressbook/AddressBook.h"

namespace pn::sms {

// The digits that tell a number apart within the zone: without separators,
// without an international prefix ("+", "00") followed by the zone's
// country code and the mobile digit that may follow it ("1" in Mexico, "9" in
// Argentina), and without a national prefix ("0", "01", "044", "045") before
// a ten-digit national number; in Argentina also without the "15" that
// dials a mobile within the country ("011 15 1234-5678" is "11 1234-5678",
// as is "+54 9 11 1234-5678"). A number of another country keeps its "+"
// and code; a number with letters, "*" or "#" is kept as written, without
// separators. `countryCode` may carry its "+" or be empty (no code to drop).
QString nationalDigits(const QString& number, const QString& countryCode);

// Any of the person's phones, whatever its label, has the number's national
// digits; an empty number is no one's.
bool hasPhone(const platform::Person& person, const QString& number, const QString& countryCode);

}  // namespace pn::sms
