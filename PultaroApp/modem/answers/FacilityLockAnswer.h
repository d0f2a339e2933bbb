#pragma once
// The state of a facility lock as "AT+CLCK=<fac>,2" reports it:
// "+CLCK: <status>[,<class>]", one line per class on some modems.

#include <QString>
#include <optional>

namespace pn::answers {

// True when the lock is on (a status of 1 on any line), false when every
// line says 0; none when no "+CLCK:" line carries a status of 0 or 1.
std::optional<bool> parseFacilityLockStatus(const QString& response);

}  // namespace pn::answers
