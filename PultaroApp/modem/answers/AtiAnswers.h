#pragma once
// The Ati family's own commands and answers: technology preference with
// "$URRAT", service domain with "$URDOMAIN", and the technology in use with
// "$URRATATT?" and "$URHSPA?". The maker puts blanks around "=" and after
// the colon ("AT$URRAT = 4", "$URRAT: 4").

#include <QString>
#include <optional>

namespace pn::answers {

// "AT$URRAT = <value>" for a technology selection code: 0 automatic → 0,
// 1 WCDMA only → 3, 2 WCDMA first → 4, 3 GSM only → 1, 4 GSM first → 2;
// any other code → 0.
QString atiSelectionCommand(int selection);

// The selection code of a "$URRAT: <digit>" answer ("ATI MODE" in the log);
// none when the answer has no such line or an unknown value.
std::optional<int> atiSelectionOfAnswer(const QString& response);
// The digit itself, for the log.
std::optional<int> parseAtiRat(const QString& response);

// "AT$URDOMAIN = <value>": domain 1 circuit only → 0, 2 packet only → 1,
// 3 both, and any other code → 2.
QString atiDomainCommand(int domain);

// The digit of "$URRATATT: <digit>" (the radio in use; 3 is EDGE) or of
// "$URHSPA: <digit>" (the high-speed variant of UMTS); none without it.
std::optional<int> parseAtiAttachedRat(const QString& response);
std::optional<int> parseAtiHighSpeed(const QString& response);

// The technology of a "$URRATATT" digit: EDGE for 3; none otherwise.
std::optional<int> atiTechnologyOfAttachedRat(std::optional<int> attachedRat);
// The technology of a "$URHSPA" digit: 0 UMTS, 1 HSDPA, 2 and 3 HSPA; any
// other value, or none, UMTS.
int atiTechnologyOfHighSpeed(std::optional<int> highSpeed);

}  // namespace pn::answers
