#pragma once
// The Halden family's own commands and answers: technology preference with
// the extended "^SYSCFGEX" (acquisition order as text, LTE included) or the
// classic "^SYSCFG" (mode and order), service domain with "^SYSCFG", and the
// technology in use with "^SYSINFOEX" or, on older modems, "^SYSINFO". The
// maker writes no blank after the colon ("^SYSCFG:2,1,3FFFFFFF,1,2").

#include <QString>
#include <optional>

namespace pn::answers {

// Acquisition order texts of the extended command.
inline const QString HALDEN_TECH_AUTO = QStringLiteral("00");
inline const QString HALDEN_TECH_GPRS = QStringLiteral("01");
inline const QString HALDEN_TECH_UMTS = QStringLiteral("02");
inline const QString HALDEN_TECH_LTE = QStringLiteral("03");
// Every band, of the classic and of the LTE band masks.
inline const QString HALDEN_BAND_ANY = QStringLiteral("3FFFFFFF");
inline const QString HALDEN_LTE_BAND_ANY = QStringLiteral("7FFFFFFFFFFFFFFF");

// The acquisition order of a technology selection code: 1 WCDMA only "02";
// 2 WCDMA first "020301"; 3 GSM only "01"; 4 GSM first "010203"; 5 LTE only
// "03"; 6 LTE first "030201"; any other code automatic "00".
QString haldenAcquisitionOrder(int selection);
// "AT^SYSCFGEX="<order>",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,,": any band, roaming
// and domain unchanged.
QString haldenExtendedSelectionCommand(int selection);
// "AT^SYSCFG=<mode>,<order>,3FFFFFFF,2,4" with (mode, order): 1 → (14,0),
// 2 → (2,2), 3 → (13,0), 4 → (2,1), any other code → (2,0).
QString haldenClassicSelectionCommand(int selection);

// "^SYSCFG:<mode>,<order>,<band>,<roaming>,<domain>".
struct HaldenSystemConfig {
    int mode = 0;
    int order = 0;
};
std::optional<HaldenSystemConfig> parseHaldenSystemConfig(const QString& response);
// The selection code of a "^SYSCFG:" answer: mode 14 → 1, mode 13 → 3;
// otherwise order 0 → 0, 2 → 2, 1 → 4; none for anything else.
std::optional<int> haldenSelectionOfAnswer(const QString& response);

// "at^syscfg=2,0,3FFFFFFF,2,<value>" (automatic mode and order too): domain
// 1 circuit only → 0, 2 packet only → 1, 3 both → 2; none for other codes.
std::optional<QString> haldenDomainCommand(int domain);

// The technology of the sub-mode of "^SYSINFOEX:<status>,<domain>,<roaming>,
// <sim>,<lock>,<mode>,"<mode name>",<sub-mode>,"<sub-mode name>"": 2 GPRS,
// 3 EDGE, 41 UMTS, 42 and 62 HSDPA, 43 and 63 HSUPA, 44 and 64 HSPA, 45 and
// 65 HSPA+, 46 DC-HSPA+, 101 LTE; none for any other sub-mode or answer.
std::optional<int> haldenTechnologyOfSysInfoEx(const QString& response);
// The technology of the sub-mode of "^SYSINFO:<status>,<domain>,<roaming>,
// <mode>,<sim>,<lock>,<sub-mode>": 2 GPRS, 3 EDGE, 4 UMTS, 5 HSDPA, 6 HSUPA,
// 7 HSPA, 9, 17 and 18 HSPA+; none for any other sub-mode or answer.
std::optional<int> haldenTechnologyOfSysInfo(const QString& response);

}  // namespace pn::answers
