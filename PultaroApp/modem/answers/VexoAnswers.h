#pragma once
// The Vexo family's own commands and answers: technology preference with
// "+ZSNT" (mode, network selection, preferred order), service domain with
// "+ZCSPS" and the technology in use with "+ZPAS?" ("+ZPAS: "HSDPA","CS_PS"").

#include <QString>
#include <optional>

namespace pn::answers {

// "AT+ZSNT=<mode>,0,<order>" for a technology selection code: 0 automatic
// → (0,0), 1 WCDMA only → (2,0), 2 WCDMA first → (0,2), 3 GSM only →
// (1,0), 4 GSM first → (0,1); any other code → (0,0).
QString vexoSelectionCommand(int selection);

// "+ZSNT: <cm_mode>,<net_sel_mode>,<pref_acq>", one digit each.
struct VexoSelection {
    int cmMode = 0;
    int netSelMode = 0;
    int prefAcq = 0;
};
std::optional<VexoSelection> parseVexoSelection(const QString& response);

// The selection code of a read answer: mode 2 → 1, mode 1 → 3, mode 0 with
// order 0 → 0, 2 → 2, 1 → 4; none otherwise.
std::optional<int> vexoSelectionOfAnswer(const QString& response);

// "at+zcsps=<value>": domain 1 circuit only → 0, 2 packet only → 1, 3 both
// → 2; none for any other code.
std::optional<QString> vexoDomainCommand(int domain);

// The technology named by "+ZPAS: "<name>",...": EDGE, GPRS and GSM, HSDPA,
// HSUPA (which the maker also reports for HSPA, so it reads as HSPA), HSPA+,
// UMTS; none for any other name ("No Service") or answer.
std::optional<int> vexoTechnologyOfAnswer(const QString& response);

}  // namespace pn::answers
