#pragma once
// Network registration as "AT+CREG?", "AT+CGREG?" and "AT+CEREG?" report it,
// in every presentation mode n:
//   read answer   "+CREG: <n>,<stat>[,<lac>,<ci>[,<AcT>]]"
//   unsolicited   "+CREG: <stat>[,<lac>,<ci>[,<AcT>]]"
// (the packet forms may add a routing area or further fields, which are
// ignored). Area and cell come quoted or, on some modems, bare hexadecimal.

#include <QString>
#include <optional>

namespace pn::answers {

enum class RegistrationDomain { Circuit, Packet, Eps };  // +CREG, +CGREG, +CEREG

struct Registration {
    std::optional<int> n;       // the presentation mode; none for an unsolicited report
    int stat = 0;               // 0 not searching, 1 home, 2 searching, 3 denied, 4 unknown, 5 roaming, 6 to 10 others
    QString lac;                // area code as hexadecimal text, empty when not given
    QString ci;                 // cell identity as hexadecimal text, empty when not given
    int accessTechnology = -1;  // -1 when not given
};

// The read answer of the domain's query: the first line of that domain that
// reads as "<n>,<stat>..." with n 0 to 5; unsolicited reports of the same
// domain in the answer are skipped. None when there is no such line.
std::optional<Registration> parseRegistrationRead(const QString& response, RegistrationDomain domain);

// One unsolicited report line of the domain ("+CREG: 1,"1A2B","00C3D4E5",2");
// none when the line is not one.
std::optional<Registration> parseRegistrationReport(const QString& line, RegistrationDomain domain);

}  // namespace pn::answers
