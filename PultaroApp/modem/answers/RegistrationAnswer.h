#pragma once
// Network registration as "AT+CREG?", "AT+CGREG?" and "AT+CEREG?" report it,
// in every presentation mode n:
//   read answer   "+CREG: <n>,<stat>[,<lac>,<ci>[,<AcT>]]"
//   unsolicited   "+CREG: <stat>[,<lac>,<ci>[,<AcT>]]"
// (the packet forms may add a routing area or further fields, which are
// ignored). Area and cell come quoted or, on some modems, bare hexadecimal,
// blanks around or among the digits left out.

#include <QString>
#include <optional>

namespace pn::answers {

enum class RegistrationDomain { Circuit, Packet, Eps };  // +CREG, +CGREG, +CEREG

struct Registration {
    std::optional<int> n;       // the presentation mode; none for a report that leaves it out
    // 0 not searching, 1 home, 2 searching, 3 denied, 4 unknown, 5 roaming; 6 and 9 home and 7 and
    // 10 roaming with limits (SMS only, no circuit fallback), 8 emergency only; above 10 others
    int stat = 0;
    QString lac;                // area code as hexadecimal text, empty when not given
    QString ci;                 // cell identity as hexadecimal text, empty when not given
    int accessTechnology = -1;  // -1 when not given
};

// The read answer of the domain's query: the first line of that domain that
// reads as "<n>,<stat>..." with n 0 to 5; unsolicited reports of the same
// domain in the answer are skipped. None when there is no such line.
std::optional<Registration> parseRegistrationRead(const QString& response, RegistrationDomain domain);

// The last line of the answer that reads as a report of the domain
// (parseRegistrationReport): a modem with its reports on mixes them into the
// answers of other commands. None when there is none.
std::optional<Registration> latestRegistrationReport(const QString& response, RegistrationDomain domain);

// The state as far as data goes: the restricted registrations 6 and 9 count
// as home (1), 7 and 10 as roaming (5); any other state stays as it is.
int dataRegistrationState(int stat);

// One unsolicited report line of the domain ("+CREG: 1,"1A2B","00C3D4E5",2"),
// also as some modems send it, with the presentation mode first
// ("+CREG: 2,1,"1A2B","00C3D4E5",2"); none when the line is not one.
std::optional<Registration> parseRegistrationReport(const QString& line, RegistrationDomain domain);

}  // namespace pn::answers
