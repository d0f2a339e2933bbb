// What the NDIS library says to a modem of each family for its data call,
// and how it reads the answers. Pure functions, so every line and answer is
// tested without a modem.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ndis/NdisInterface.h"

namespace ndis {

// The families whose data call the library knows: the chip maker's NDIS call
// (%IPDPCFG, %IPDPACT) and the IP context of the QMI modems ($NWQMICONNECT).
enum class Family { Vexo, Corvent };

// By the simulator's profile name ("vexo", "vexo-ndis", "corvent"); none for others.
std::optional<Family> familyNamed(std::string_view name);

struct DialTexts {
    std::string apn;
    std::string user;
    std::string password;
    std::string primaryDNS;  // empty: the network's
    std::string secondaryDNS;
};

// The record's access point name, user, password and name servers; none when
// a field is not ended within its 128 bytes or holds anything but printable
// ASCII without '"' and '\' (such text can't be put in a command line
// unchanged).
std::optional<DialTexts> dialTextsOf(const tagNDISDIALPARAMS& params);

// The command lines that start the call, in order (without the ending CR):
// the packet context's definition, then the family's own. They carry the
// password: never log them.
std::vector<std::string> connectCommands(Family family, const DialTexts& texts);
std::string stateQuery(Family family);
// Whether the answer to stateQuery() says the call is up; none when the
// answer is not one.
std::optional<bool> callIsUp(Family family, const std::string& answer);
std::string disconnectCommand(Family family);

// The query of the address the call was handed (the first context).
inline constexpr const char* kAddressQuery = "AT+CGPADDR=1";
// The dotted IPv4 address in a "+CGPADDR: 1,"a.b.c.d"" answer; none without one.
std::optional<std::string> addressIn(const std::string& answer);

}  // namespace ndis
