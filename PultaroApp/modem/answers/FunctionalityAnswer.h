#pragma once
// The modem's functionality level as "AT+CFUN?" reports it: "+CFUN: <fun>".

#include <QString>
#include <optional>

namespace pn::answers {

// The level (0 minimum, 1 full, 4 radio off, others vendor-specific, 0 to
// 127); none when there is no "+CFUN:" line with a number in range.
std::optional<int> parseFunctionality(const QString& response);

// Levels at which the radio is off: 0 and 4.
inline bool isRadioOffFunctionality(int level) { return level == 0 || level == 4; }

}  // namespace pn::answers
