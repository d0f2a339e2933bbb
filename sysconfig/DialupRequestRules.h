#pragma once
// The rules for the values of a dial-up request: one table that the helper
// enforces and that the application applies before it asks, to the request
// it sends and to the profiles it imports.

#include <string_view>
#include <vector>

namespace sysconfig::toolrequest {

enum class ValueKind { Script, Port, Text, AccessPointName, DNSServer, SearchDomains, Boolean, ProxyPort };

struct DialupKey {
    std::string_view key;
    ValueKind kind;
    bool required = false;
};

// Every key a dial-up request may hold: the fixed ones, then each proxy's
// address and port.
const std::vector<DialupKey>& DialupKeys();
// The key's entry, or nullptr for a key a dial-up request does not take.
const DialupKey* DialupKeyNamed(std::string_view key);

enum class TextFault {
    None,
    NotAScriptName,        // a path, or a name not allowed
    BadPortName,           // not a device name (whether it exists is the helper's to look up)
    UnsafeText,            // control characters or quotes, or too long
    BadAccessPointName,    // not DNS-style labels of at most 100 octets
    BadDNSServer,          // not an IPv4 address
    TooManySearchDomains,  // more than kMaxSearchDomains
    BadSearchDomain,       // not a DNS-style name
};

// The rule for a text of `kind`; an empty DNS server or search-domain list
// passes. Booleans and ports are no texts: None.
TextFault DialupTextFault(ValueKind kind, std::string_view text);

// What the fault means, for a log line or an error text.
const char* DialupTextFaultText(TextFault fault);

// An IPv4 address as the helper reads it (inet_aton: a trailing blank, fewer
// parts, octal and hexadecimal numbers are taken). Only the number it stands
// for is ever written anywhere, never the text.
bool DialupIsIPv4Address(std::string_view text);

}  // namespace sysconfig::toolrequest
