#pragma once
// The strict check of a request before the tool acts on it. A request that
// fails changes nothing; the tool answers -50 and names the fault (never a
// value: a password must not reach any log).

#include <functional>
#include <string>
#include <vector>

#include "platform/plist/PropertyList.h"

namespace vantrel {

enum class RequestFault {
    None,
    TooDeep,               // a container where only a text, number or boolean belongs
    InvalidText,           // a key or text that is not UTF-8
    UnknownCommand,        // "cmd" other than the service-order command
    UnknownKey,            // a key outside the request kind's list
    WrongType,             // a value of another type than its key takes
    MissingKey,            // a required key is absent
    ScriptNotAName,        // a modem script given as a path, or a name not allowed
    UnknownPort,           // not the name of a modem's port
    UnsafeText,            // control characters or quotes, or too long
    BadAccessPointName,    // not DNS-style labels of at most 100 octets
    BadDNSServer,          // not an IPv4 address, where the addresses are used
    BadProxyPort,          // outside 1-65535 (0 only where no address is used)
    TooManySearchDomains,  // more than kMaxSearchDomains
    BadSearchDomain,       // not a DNS-style name
    DuplicateService,      // a service, or mobile broadband's place, listed twice in the order
    ServiceNotInSet,       // a service the current set does not have
    BadServiceID,          // not a service identifier (letters, digits, "-", "_"; at most 64)
    NoDialupService,       // no PPP daemon options rendered for the service
    BadInterfaceName,      // not a PPP unit's interface ("ppp" and up to three digits)
    BadLinkName,  // a link of the order not named as an interface (letters, digits, ".", "-", "_"; at most
                  // 15)
    NoSuchLink,   // a link of the order that is no LAN or Wi-Fi interface of the machine
    BadPlace,     // a place of the order kept for another technology than mobile broadband
};

struct RequestCheck {
    RequestFault fault = RequestFault::None;
    std::string key;  // the key at fault
    explicit operator bool() const { return fault == RequestFault::None; }
};

const char* RequestFaultText(RequestFault fault);

// What the tool logs of a refused request: the fault and the key at fault,
// escaped and cut short (see plist::quotedName), for the key is the caller's
// text and may hold control characters or be very long.
std::string RequestRefusalText(const RequestCheck& check);

// Whether `name` is a port the tool may configure: a modem's
// (vantrel/ModemPorts.h), or a developer copy's (vantrel/DeviceFolderPorts.h).
using PortLookup = std::function<bool(const std::string& name)>;

// Everything that can be checked without the store. A service-order request
// without its order passes (the tool answers it with 1).
RequestCheck VantrelValidateRequest(const plist::Dictionary& request, const PortLookup& isModemPort);

// A dial-up link's event as the PPP daemon's hooks give it: the interface
// (kPppInterfaceKey), the service (kServiceIDKey, the daemon's "ipparam")
// and the servers the peer offered (kPeerDNS1Key, kPeerDNS2Key; absent when
// it offered none), all texts.
RequestCheck VantrelValidateLinkEvent(const plist::Dictionary& event);
// The peer's servers of a checked event in dotted form: the numbers the
// texts stand for (VantrelIsIPv4Address), never the texts.
std::vector<std::string> VantrelPeerServers(const plist::Dictionary& event);

// The order's identifiers (its links already turned into their services,
// LinkServices.h) against the current set's services; mobile broadband's
// place may stand among them.
RequestCheck VantrelValidateServiceOrder(const plist::Array& order,
                                         const std::vector<std::string>& setServices);

// Whether the tool has rendered the PPP daemon's options for the service
// under `root`: a regular file (not a link) at its peer path.
RequestCheck VantrelValidateDialupService(const std::string& serviceID, const std::string& root);

// A modem script name: ^[A-Za-z0-9._-]{1,64}$, and a plain file name.
bool VantrelIsValidScriptName(const std::string& name);
// An IPv4 address as the tool reads it (inet_aton: a trailing blank, fewer
// parts, octal and hexadecimal numbers are taken). Only the number it stands
// for is ever written anywhere, never the text.
bool VantrelIsIPv4Address(const std::string& text);

}  // namespace vantrel
