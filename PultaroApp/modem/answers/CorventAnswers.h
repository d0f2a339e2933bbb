#pragma once
// The Corvent family's own commands and answers: technology preference with
// "$NWRAT" (mode, domain; the read adds the radio in use:
// "$NWRAT: 2,2,2") and the technology in use with "$CNTI=0" ("$CNTI: 0, HSPA",
// a blank after the comma).

#include <QString>
#include <optional>

namespace pn::answers {

// "AT$NWRAT=<mode>,2" for a technology selection code: 0 automatic → 0;
// 1 WCDMA only and 2 WCDMA first → 2 (WCDMA only); 3 GSM only and 4 GSM
// first → 1 (GSM only); any other code → 0. The modem knows no "first" modes.
QString corventSelectionCommand(int selection);

// The mode of a "$NWRAT: <mode>,<domain>,<radio>" answer; none when it has
// no such line with three numbers.
std::optional<int> parseCorventRat(const QString& response);
// The selection code of a mode: 2 → 1 (WCDMA only), 1 → 3 (GSM only), 0 →
// 0; none for any other mode.
std::optional<int> corventSelectionOfRat(int mode);

// The technology named by "$CNTI: <digits>, <name>", the names the maker
// uses being EDGE, GPRS, UMTS, HSDPA, HSUPA, HSPA, HSPA+ and HSPA+DC. Every
// HSPA variant reads as HSPA; none for any other name (GSM, NONE) or answer.
std::optional<int> corventTechnologyOfAnswer(const QString& response);

}  // namespace pn::answers
