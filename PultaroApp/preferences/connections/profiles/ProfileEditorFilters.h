#pragma once
// What the profile editor's port and DNS octet fields make of the text typed
// into them, and how a DNS server's address is split into its four octet
// fields and joined again. Pure functions, so the editor's sheet stays a
// matter of wiring.

#include <QString>
#include <array>
#include <optional>

namespace pn {

inline constexpr int kHighestPort = 65535;

// A typed port field keeps its decimal digits only ("1a2" -> "12", port 12);
// with none left the field is empty and the port 0. None when the digits make
// a port above 65535 or a minus comes before them (a negative port): the field
// goes back to its former text.
struct TypedPort {
    QString text;
    int port = 0;
};
std::optional<TypedPort> filterTypedPort(const QString& typed);

// The text a port field shows for a stored port: empty for 0 and for values no
// port can have (negative, above 65535), which are never shown as typed.
QString portFieldText(int port);

// A typed octet field: text of four or more characters is cut to its first
// three, then read as a whole number the way a person reads it ("0123" -> 12,
// "12a" -> 12, "abc" -> 0); 256 or more becomes 255. An empty field stays
// empty. None for a negative number: the field goes back to its former text.
std::optional<QString> filterTypedOctet(const QString& typed);

using DnsOctets = std::array<QString, 4>;

// The octet fields of a stored address: exactly four dot-separated numbers of
// one to three digits, each at most 255. Anything else (empty, three parts,
// "-1", "300", letters) is no address: every octet field is emptied, so the
// fields never keep digits from another profile.
std::optional<DnsOctets> splitDNSServer(const QString& address);

// The address of four octet fields, "a.b.c.d"; empty unless all four are
// filled, so a half-typed server is no server rather than a malformed one.
QString buildDNSServer(const DnsOctets& octets);

}  // namespace pn
