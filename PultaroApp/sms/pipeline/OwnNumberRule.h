#pragma once
// Which operator answers to the own-number query are kept as the SIM's
// number: a plain telephone number of the zone, its digits only (no sign,
// blank or letter), nine of them in Spain and at most fifteen elsewhere.

#include <QString>

namespace pn::sms {

bool isAcceptedOwnNumber(const QString& answer, const QString& subzone);

}  // namespace pn::sms
