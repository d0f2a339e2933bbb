#pragma once
// The modem's and the SIM's identity as the identification commands report
// it: maker (+CGMI), model (+CGMM), firmware revision (+CGMR), serial number
// (+GSN / +CGSN, the IMEI), subscriber identity (+CIMI). Modems answer either
// with the bare text or with the command's name before it ("+CGMI: Maker").

#include <QString>
#include <optional>

namespace pn::answers {

// The information text of the answer: its first line that is not empty, not
// the echoed command, not a final result and not an unsolicited report
// (a line beginning with "+" or "^" other than the command's own prefix),
// with the prefix ("+CGMI:", "+CGMM:"...) removed and blanks trimmed. None
// when there is no such line, or it holds anything but printable characters
// or more than 200 of them.
std::optional<QString> parseInformationText(const QString& response, const QString& prefix);

std::optional<QString> parseManufacturer(const QString& response);  // +CGMI
std::optional<QString> parseModel(const QString& response);         // +CGMM
std::optional<QString> parseRevision(const QString& response);      // +CGMR
// The IMEI: a run of 14 to 17 digits (IMEI, with check digit, or IMEISV).
std::optional<QString> parseImei(const QString& response);
// The IMSI: the first run of 6 to 15 digits.
std::optional<QString> parseImsi(const QString& response);

}  // namespace pn::answers
