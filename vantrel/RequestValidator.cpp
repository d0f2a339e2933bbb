/*
 * Checks requests, link events, service orders and service identifiers, and answers with the first
 * fault found and, where it can be named, the key at fault. VantrelValidateRequest bounds nesting
 * and text encoding first, then picks one rule set by the command; a request without a command is
 * taken as dial-up settings. Later steps in each rule set dereference values whose type an earlier
 * step has settled, so the order of the checks matters. What depends on the current set or on
 * rendered files is checked separately, by VantrelValidateServiceOrder and
 * VantrelValidateDialupService. No state is kept between calls.
 */
#include "vantrel/RequestValidator.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

#include "platform/plist/QuotedName.h"
#include "platform/plist/Utf8.h"
#include "sysconfig/DialupRequestRules.h"
#include "sysconfig/ModemScripts.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/PppValues.h"
#include "sysconfig/ProxyProtocols.h"
#include "sysconfig/TechnologyOrder.h"
#include "sysconfig/VantrelRequest.h"

namespace vantrel {

using namespace sysconfig::toolrequest;

namespace {

using sysconfig::toolrequest::DialupKey;
using sysconfig::toolrequest::TextFault;
using sysconfig::toolrequest::ValueKind;

// Counted from 0 at the request: the order's array is at depth 1, a link's dictionary at 2 and the
// link's name at 3. A text at depth 3 passes, while a container there is refused.
constexpr int kMaxNesting = 3;            // the request, the service order inside it, and a link in the order
constexpr std::size_t kMaxLinkName = 15;  // an interface name's length (IFNAMSIZ less its end)

// Keys and texts are UTF-8, and nothing nests deeper than a request needs.
RequestCheck checkStructure(const plist::Value& value, int depth, const std::string& key) {
    // The depth is tested before a container's elements are visited, so the recursion ends at
    // kMaxNesting however deep the input goes.
    if (const plist::Dictionary* dictionary = value.asDictionary()) {
        if (depth >= kMaxNesting) return {RequestFault::TooDeep, key};
        for (const auto& [name, element] : *dictionary) {
            // The key is left empty here because the name itself is the broken text and can't be
            // reported as UTF-8.
            if (!plist::isValidUtf8(name)) return {RequestFault::InvalidText, {}};
            // Only the names at depth 0 become the reported key; deeper levels pass it on
            // unchanged. A bad text inside a link of the order is thus reported under the
            // request's own key for the order, not under the link's.
            if (RequestCheck check = checkStructure(element, depth + 1, depth == 0 ? name : key); !check) {
                return check;
            }
        }
    } else if (const plist::Array* array = value.asArray()) {
        if (depth >= kMaxNesting) return {RequestFault::TooDeep, key};
        for (const auto& element : *array) {
            if (RequestCheck check = checkStructure(element, depth + 1, key); !check) return check;
        }
    } else if (const std::string* text = value.asString(); text != nullptr && !plist::isValidUtf8(*text)) {
        return {RequestFault::InvalidText, key};
    }
    return {};
}

// The size bounds leave one to three digits after "ppp": "ppp0" and "ppp999" pass, "ppp" and
// "ppp1000" do not. Leading zeros are taken, so "ppp007" passes too.
bool isPppInterfaceName(const std::string& name) {
    return name.size() >= 4 && name.size() <= 6 && name.starts_with("ppp") &&
           name.find_first_not_of("0123456789", 3) == std::string::npos;
}

// A link of the order: its interface's name and nothing else.
RequestCheck checkOrderLink(const plist::Dictionary& link) {
    // Foreign keys are refused before the name is looked for, so a link with a wrong key and no
    // name is reported as UnknownKey. An empty dictionary gets past this loop and ends as
    // MissingKey.
    for (const auto& [key, value] : link) {
        if (key != kLinkDeviceNameKey) return {RequestFault::UnknownKey, key};
    }
    auto name = link.find(kLinkDeviceNameKey);
    if (name == link.end()) return {RequestFault::MissingKey, kLinkDeviceNameKey};
    const std::string* text = name->second.asString();
    if (text == nullptr) return {RequestFault::WrongType, kLinkDeviceNameKey};
    if (text->size() > kMaxLinkName || !sysconfig::PppIsValidDeviceName(*text))
        return {RequestFault::BadLinkName, kLinkDeviceNameKey};
    return {};
}

// A place of the order: mobile broadband's, named and nothing else.
RequestCheck checkOrderPlace(const plist::Dictionary& place) {
    for (const auto& [key, value] : place) {
        if (key != kPlaceTechnologyKey) return {RequestFault::UnknownKey, key};
    }
    // at() throws when the key is absent; checkServiceOrderRequest calls this only for an entry in
    // which it has found the key.
    const std::string* technology = place.at(kPlaceTechnologyKey).asString();
    if (technology == nullptr) return {RequestFault::WrongType, kPlaceTechnologyKey};
    if (*technology != kMobileBroadbandTechnology) return {RequestFault::BadPlace, kPlaceTechnologyKey};
    return {};
}

// Checks the form of the order only. Whether its identifiers belong to the current set, or occur
// twice, is left to VantrelValidateServiceOrder, which is given the set's services.
RequestCheck checkServiceOrderRequest(const plist::Dictionary& request) {
    for (const auto& [key, value] : request) {
        if (key != kCommandKey && key != kServiceOrderKey) return {RequestFault::UnknownKey, key};
    }
    auto order = request.find(kServiceOrderKey);
    if (order == request.end()) return {};
    const plist::Array* ids = order->second.asArray();
    if (ids == nullptr) return {RequestFault::WrongType, kServiceOrderKey};
    bool placed = false;
    for (const auto& id : *ids) {
        if (const plist::Dictionary* entry = id.asDictionary()) {
            // The presence of the technology key alone decides the kind. An entry with both a
            // technology and a device name counts as a place, and checkOrderPlace then refuses the
            // device name as an unknown key.
            const bool place = entry->find(kPlaceTechnologyKey) != entry->end();
            if (RequestCheck check = place ? checkOrderPlace(*entry) : checkOrderLink(*entry); !check)
                return check;
            // exchange hands back the old value while setting the flag: the first place yields
            // false and passes, a second yields true and is refused. For a link the left side is
            // false, so the flag stays untouched.
            if (place && std::exchange(placed, true))
                return {RequestFault::DuplicateService, kServiceOrderKey};
            continue;
        }
        // An array directly inside the order sits at depth 2, which checkStructure still allows,
        // so it has to be refused here.
        if (id.isArray()) return {RequestFault::TooDeep, kServiceOrderKey};
        if (!id.isString()) return {RequestFault::WrongType, kServiceOrderKey};
    }
    return {};
}

// Starting or stopping a service's daemon: its identifier and nothing else.
RequestCheck checkPppDaemonRequest(const plist::Dictionary& request) {
    for (const auto& [key, value] : request) {
        if (key != kCommandKey && key != kServiceIDKey) return {RequestFault::UnknownKey, key};
    }
    auto id = request.find(kServiceIDKey);
    if (id == request.end()) return {RequestFault::MissingKey, kServiceIDKey};
    // Containers are singled out before the text test so that they are reported as TooDeep; a
    // number or boolean goes on to WrongType.
    if (id->second.isDictionary() || id->second.isArray()) return {RequestFault::TooDeep, kServiceIDKey};
    const std::string* text = id->second.asString();
    if (text == nullptr) return {RequestFault::WrongType, kServiceIDKey};
    if (!sysconfig::PppIsValidFileID(*text)) return {RequestFault::BadServiceID, kServiceIDKey};
    return {};
}

// Kinds other than the boolean and the proxy port are carried as text, so a new kind with another
// representation needs its own case here. checkValue dereferences on the strength of this answer.
bool hasType(const plist::Value& value, ValueKind kind) {
    switch (kind) {
        case ValueKind::Boolean:
            return value.type() == plist::Value::Type::Boolean;
        case ValueKind::ProxyPort:
            return value.type() == plist::Value::Type::Integer;
        default:
            return value.isString();
    }
}

// Translates the faults of the shared text rules into this checker's own. A value that matches no
// case falls out of the switch and is still refused, as UnsafeText, instead of passing as None.
RequestFault faultOf(TextFault fault) {
    switch (fault) {
        case TextFault::None:
            return RequestFault::None;
        case TextFault::NotAScriptName:
            return RequestFault::ScriptNotAName;
        case TextFault::BadPortName:
            return RequestFault::UnknownPort;
        case TextFault::UnsafeText:
            return RequestFault::UnsafeText;
        case TextFault::BadAccessPointName:
            return RequestFault::BadAccessPointName;
        case TextFault::BadDNSServer:
            return RequestFault::BadDNSServer;
        case TextFault::TooManySearchDomains:
            return RequestFault::TooManySearchDomains;
        case TextFault::BadSearchDomain:
            return RequestFault::BadSearchDomain;
    }
    return RequestFault::UnsafeText;
}

// The shared rules for texts; besides, a port must be a modem's, and a proxy's
// port a port number.
RequestFault checkValue(const plist::Value& value, ValueKind kind, const PortLookup& isModemPort) {
    // The value must already have passed hasType for the same kind, since the accessors below are
    // dereferenced without a test.
    if (kind == ValueKind::ProxyPort) {
        const std::int64_t port = *value.asInteger();
        // Port 0 passes at this point because a request may carry it with no proxy address in use;
        // checkDialupRequest refuses it later where an address needs it.
        return port >= 0 && port <= 65535 ? RequestFault::None : RequestFault::BadProxyPort;
    }
    if (kind == ValueKind::Boolean) return RequestFault::None;
    const std::string& text = *value.asString();
    if (RequestFault fault = faultOf(sysconfig::toolrequest::DialupTextFault(kind, text)); fault != RequestFault::None)
        return fault;
    // The lookup is asked only about port names that have passed the text rules. It must hold a
    // callable, as calling an empty std::function throws.
    return kind == ValueKind::Port && !isModemPort(text) ? RequestFault::UnknownPort : RequestFault::None;
}

// An absent key and a value that is not a boolean both count as off. That lets checkDialupRequest
// ask for a flag before it has checked any types.
bool flagIsOn(const plist::Dictionary& request, const char* key) {
    auto found = request.find(key);
    return found != request.end() && found->second.asBoolean().value_or(false);
}

// Whether the proxy's own address and port are used: proxies are on, and the
// protocol does not take the web proxy's instead.
bool proxyApplies(const plist::Dictionary& request, const sysconfig::ProxyProtocol& proxy) {
    if (!flagIsOn(request, kUseProxyKey)) return false;
    // The first protocol is recognised by its address in the table, so the caller must pass a
    // reference to the table's element; a copy would never match. That first entry keeps its own
    // settings even when the others share them.
    return &proxy == &sysconfig::kProxyProtocols[0] || !flagIsOn(request, kUseSameProxyConfigurationKey);
}

// Goes through the keys present, then the required keys, then the proxies. A request with both a
// bad value and a missing key is therefore reported for the bad value.
RequestCheck checkDialupRequest(const plist::Dictionary& request, const PortLookup& isModemPort) {
    // With automatic DNS the tool never reads the server addresses.
    const bool automaticDNS = flagIsOn(request, kAutomaticDNSKey);
    for (const auto& entry : request) {
        const std::string& key = entry.first;
        const plist::Value& value = entry.second;
        const DialupKey* spec = sysconfig::toolrequest::DialupKeyNamed(key);
        if (spec == nullptr) return {RequestFault::UnknownKey, key};
        if (value.isDictionary() || value.isArray()) return {RequestFault::TooDeep, key};
        if (!hasType(value, spec->kind)) return {RequestFault::WrongType, key};
        // The skip comes after the type test: with automatic DNS a server address may be any text,
        // but a number in its place is still refused.
        if (spec->kind == ValueKind::DNSServer && automaticDNS) continue;
        if (RequestFault fault = checkValue(value, spec->kind, isModemPort); fault != RequestFault::None) {
            return {fault, key};
        }
    }
    for (const DialupKey& spec : sysconfig::toolrequest::DialupKeys()) {
        if (spec.required && request.find(spec.key) == request.end()) {
            return {RequestFault::MissingKey, std::string(spec.key)};
        }
    }
    // A proxy in use with an address needs a port to reach it.
    for (const sysconfig::ProxyProtocol& proxy : sysconfig::kProxyProtocols) {
        // Relies on the first loop having matched each present key to its kind, because the
        // address and port are dereferenced here. An address with port 0 or no port is refused
        // under the port's key, while an empty address with port 0 passes.
        if (!proxyApplies(request, proxy)) continue;
        auto address = request.find(proxy.addressKey);
        if (address == request.end() || address->second.asString()->empty()) continue;
        auto port = request.find(proxy.portKey);
        if (port == request.end() || *port->second.asInteger() == 0)
            return {RequestFault::BadProxyPort, proxy.portKey};
    }
    return {};
}

}  // namespace

const char* RequestFaultText(RequestFault fault) {
    // Each case returns a string literal, so callers may keep the pointer. There is no default,
    // which lets a compiler warn when a new fault has no text; the last return covers values
    // outside the enumeration.
    switch (fault) {
        case RequestFault::None:
            return "no fault";
        case RequestFault::TooDeep:
            return "nested deeper than a request needs";
        case RequestFault::InvalidText:
            return "text that is not UTF-8";
        case RequestFault::UnknownCommand:
            return "unknown command";
        case RequestFault::UnknownKey:
            return "key not used by this request";
        case RequestFault::WrongType:
            return "value of the wrong type";
        case RequestFault::MissingKey:
            return "required key missing";
        case RequestFault::ScriptNotAName:
            return "modem script is not a plain script name";
        case RequestFault::UnknownPort:
            return "port is not a modem's port";
        case RequestFault::UnsafeText:
            return "text with control characters or quotes, or too long";
        case RequestFault::BadAccessPointName:
            return "access point name is not DNS-style labels of at most 100 octets";
        case RequestFault::BadDNSServer:
            return "DNS server is not an IPv4 address";
        case RequestFault::BadProxyPort:
            return "proxy port outside 1-65535";
        case RequestFault::TooManySearchDomains:
            return "more than 6 search domains";
        case RequestFault::BadSearchDomain:
            return "search domain is not a domain name";
        case RequestFault::DuplicateService:
            return "service, or mobile broadband's place, listed twice";
        case RequestFault::ServiceNotInSet:
            return "service not in the current set";
        case RequestFault::BadServiceID:
            return "service identifier is not letters, digits, \"-\" and \"_\" (at most 64)";
        case RequestFault::NoDialupService:
            return "no dial-up service of that identifier has been configured";
        case RequestFault::BadInterfaceName:
            return "interface is not a PPP unit's (\"ppp\" and up to three digits)";
        case RequestFault::BadLinkName:
            return "link is not an interface name (letters, digits, \".\", \"-\" and \"_\"; at most 15)";
        case RequestFault::NoSuchLink:
            return "link is no LAN or Wi-Fi interface of this machine";
        case RequestFault::BadPlace:
            return "place kept for a technology other than mobile broadband (\"WWAN\")";
    }
    return "unknown fault";
}

std::string RequestRefusalText(const RequestCheck& check) {
    std::string text = std::string("request refused: ") + RequestFaultText(check.fault);
    // The key is empty when checkStructure refused a name that is not UTF-8; the message then ends
    // after the fault.
    if (!check.key.empty()) text += " (" + plist::quotedName(check.key) + ")";
    return text;
}

RequestCheck VantrelValidateRequest(const plist::Dictionary& request, const PortLookup& isModemPort) {
    // Runs before anything is looked up, so the rule sets below work on UTF-8 texts and bounded
    // nesting. It starts at depth 0 with no key, which makes the request's own keys the reported
    // ones.
    if (RequestCheck check = checkStructure(plist::Value(request), 0, {}); !check) return check;
    auto command = request.find(kCommandKey);
    if (command == request.end()) return checkDialupRequest(request, isModemPort);
    // A command that is not a text gives a null pointer here and ends as UnknownCommand, not as
    // WrongType or as a dial-up request.
    const std::string* name = command->second.asString();
    if (name != nullptr && (*name == kStartPPPCommand || *name == kStopPPPCommand))
        return checkPppDaemonRequest(request);
    if (name == nullptr || *name != kChangeServiceOrderCommand)
        return {RequestFault::UnknownCommand, kCommandKey};
    return checkServiceOrderRequest(request);
}

// An event is flat and all text, so one loop settles keys and types together; presence is checked
// next and the contents last.
RequestCheck VantrelValidateLinkEvent(const plist::Dictionary& event) {
    if (RequestCheck check = checkStructure(plist::Value(event), 0, {}); !check) return check;
    for (const auto& [key, value] : event) {
        if (key != kPppInterfaceKey && key != kServiceIDKey && key != kPeerDNS1Key && key != kPeerDNS2Key)
            return {RequestFault::UnknownKey, key};
        if (value.isDictionary() || value.isArray()) return {RequestFault::TooDeep, key};
        if (!value.isString()) return {RequestFault::WrongType, key};
    }
    for (const char* key : {kPppInterfaceKey, kServiceIDKey}) {
        if (event.find(key) == event.end()) return {RequestFault::MissingKey, key};
    }
    // at() finds its key and asString() is not null because the two loops above have settled
    // presence and type; this must stay below them.
    const std::string& interfaceName = *event.at(kPppInterfaceKey).asString();
    if (!isPppInterfaceName(interfaceName)) return {RequestFault::BadInterfaceName, kPppInterfaceKey};
    if (!sysconfig::PppIsValidFileID(*event.at(kServiceIDKey).asString()))
        return {RequestFault::BadServiceID, kServiceIDKey};
    for (const char* key : {kPeerDNS1Key, kPeerDNS2Key}) {
        auto server = event.find(key);
        if (server == event.end()) continue;
        // The peer's servers go through the same text rule as the server addresses of a dial-up
        // request, so the two accept the same forms.
        if (RequestFault fault = faultOf(sysconfig::toolrequest::DialupTextFault(ValueKind::DNSServer,
                                                                                  *server->second.asString()));
            fault != RequestFault::None) {
            return {fault, key};
        }
    }
    return {};
}

// Keeps the order of the two keys and leaves out a server that is absent, empty or not readable as
// an address, so the list has at most two entries and may be empty.
std::vector<std::string> VantrelPeerServers(const plist::Dictionary& event) {
    std::vector<std::string> servers;
    for (const char* key : {kPeerDNS1Key, kPeerDNS2Key}) {
        auto found = event.find(key);
        const std::string* text = found == event.end() ? nullptr : found->second.asString();
        in_addr address{};
        // inet_aton turns the text into a number, which is then printed afresh. A part written 010
        // is read as octal and comes out as 8.
        if (text == nullptr || text->empty() || ::inet_aton(text->c_str(), &address) == 0) continue;
        // INET_ADDRSTRLEN is 16: four parts of three digits and three dots make 15 characters,
        // plus the terminating null.
        char dotted[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address, dotted, sizeof dotted);
        servers.emplace_back(dotted);
    }
    return servers;
}

// Services of the set that the order leaves out are no fault, and an empty order passes. Links
// must have been replaced by identifiers before the call, since a remaining link is not a text and
// ends as WrongType.
RequestCheck VantrelValidateServiceOrder(const plist::Array& order,
                                         const std::vector<std::string>& setServices) {
    std::set<std::string> seen;
    for (const auto& id : order) {
        if (sysconfig::NetPrefIsMobileBroadbandPlace(id)) continue;  // once: VantrelValidateRequest
        const std::string* text = id.asString();
        if (text == nullptr) return {RequestFault::WrongType, kServiceOrderKey};
        // Membership comes before the duplicate test, so a foreign identifier listed twice is
        // reported as ServiceNotInSet. For a set of A and B, the order A, A fails at its second
        // entry as DuplicateService.
        if (std::find(setServices.begin(), setServices.end(), *text) == setServices.end()) {
            return {RequestFault::ServiceNotInSet, kServiceOrderKey};
        }
        if (!seen.insert(*text).second) return {RequestFault::DuplicateService, kServiceOrderKey};
    }
    return {};
}

RequestCheck VantrelValidateDialupService(const std::string& serviceID, const std::string& root) {
    // The identifier becomes part of a path below, so its characters are checked before that path
    // is built.
    if (!sysconfig::PppIsValidFileID(serviceID)) return {RequestFault::BadServiceID, kServiceIDKey};
    struct stat st {};
    const std::string peer = sysconfig::PppPathsForService(root, serviceID).options;
    // lstat describes a link itself instead of its target, so a link at the peer path fails the
    // regular-file test. A failing lstat, whatever its reason, gives the same answer as a file
    // that does not exist.
    if (::lstat(peer.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {RequestFault::NoDialupService, kServiceIDKey};
    return {};
}

// The rule itself lives in sysconfig; a change to which names are accepted belongs there.
bool VantrelIsValidScriptName(const std::string& name) {
    return sysconfig::NetPrefIsRequestableModemScriptName(name);
}

bool VantrelIsIPv4Address(const std::string& text) { return sysconfig::toolrequest::DialupIsIPv4Address(text); }

}  // namespace vantrel
