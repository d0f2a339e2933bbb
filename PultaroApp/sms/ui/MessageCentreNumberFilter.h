#pragma once
// What the own message-centre field keeps of a typed or pasted value: a
// leading "+" and the decimal digits 0-9; blanks, dashes, letters and other
// scripts' digits go. An empty value stays empty.

#include <QString>

namespace pn::sms {

QString filteredMessageCentreNumber(const QString& typed);

}  // namespace pn::sms
