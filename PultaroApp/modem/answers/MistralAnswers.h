#pragma once
// The Mistral family's own commands and answers: technology preference with
// "!SELRAT" (two digits, the name after them: "!SELRAT: 02, GSM 2G Only")
// and the technology in use with "*CNTI=0" ("*CNTI: 0,HSDPA", no blank
// after the comma).

#include <QString>
#include <optional>

namespace pn::answers {

// "AT!SELRAT=0<value>" for a technology selection code: 0 automatic → 0,
// 1 WCDMA only → 1, 2 WCDMA first → 3, 3 GSM only → 2, 4 GSM first → 4;
// any other code → 0.
QString mistralSelectionCommand(int selection);

// The selection code of a "!SELRAT: <two digits>" answer: "00" → 0,
// "01" → 1, "02" → 3, "03" → 2, "04" → 4; none for anything else.
std::optional<int> mistralSelectionOfAnswer(const QString& response);

// The technology named by a "*CNTI: <digit>,<name>" answer: GSM and GPRS →
// GSM/GPRS, EDGE, UMTS, HSDPA, HSUPA; none for any other name (HSPA+, NONE)
// or answer.
std::optional<int> mistralTechnologyOfAnswer(const QString& response);

}  // namespace pn::answers
