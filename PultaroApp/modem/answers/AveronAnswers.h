#pragma once
// The Averon family's own commands and answers: band, technology mode,
// acquisition order and service domain all in one "+SYSSEL" (so every change
// reads the others first and writes them back), and the technology in use
// with "+SSND?" ("+SSND: HSPA+").

#include <QString>
#include <optional>
#include <utility>

namespace pn::answers {

// "+SYSSEL: <band>,<mode>,<order>,<domain>". Mode: 0 automatic, 1 GSM only,
// 2 WCDMA only; order: 0 automatic, 1 WCDMA first, 2 GSM first; domain: 0
// both, 1 circuit only, 2 packet only.
struct AveronSystemSelection {
    int band = 0;
    int mode = 0;
    int order = 0;
    int domain = 0;
};
std::optional<AveronSystemSelection> parseAveronSystemSelection(const QString& response);

// "AT+SYSSEL=,<mode>,<order>,<domain>": the band left as it is.
QString averonSelectionCommand(int mode, int order, int domain);

// The (mode, order) of a technology selection code: 0 → (0,0), 1 WCDMA only
// → (2,0), 2 WCDMA first → (0,1), 3 GSM only → (1,0), 4 GSM first → (0,2);
// none for any other code (the modem's own values stay).
std::optional<std::pair<int, int>> averonModeAndOrder(int selection);
// The selection code of a mode and order read back: mode 2 → 1, mode 1 →
// 3, mode 0 with order 0 → 0, 1 → 2, 2 → 4; none otherwise.
std::optional<int> averonSelectionOf(int mode, int order);

// The "+SYSSEL" domain of a service domain code: 3 both → 0, 2 packet only →
// 2, 1 circuit only → 1; any other code keeps the current one.
int averonDomainOf(int domain, int current);

// The technology named by "+SSND: <name>": GPRS, EDGE, UMTS, HSDPA, HSUPA,
// HSPA, HSPA+; none for any other name (NONE) or answer.
std::optional<int> averonTechnologyOfAnswer(const QString& response);

}  // namespace pn::answers
