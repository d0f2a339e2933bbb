#include "vantrel/RequestValidator.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "platform/plist/QuotedName.h"
#include "platform/plist/Utf8.h"
#include "sysconfig/ModemScripts.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/PppValues.h"
#include "sysconfig/ProxyProtocols.h"
#include "sysconfig/VantrelRequest.h"

namespace vantrel {

using namespace sysconfig::toolrequest;

namespace {

enum class KeyKind { Script, DNSServer, SearchDomains, Port, Text, AccessPointName, Boolean, ProxyPort };

struct KeySpec {
    std::string_view key;
    KeyKind kind;
    bool required = false;
};

constexpr KeySpec kDialupKeys[] = {
    {kOriginalModemScriptKey, KeyKind::Script, true},
    {kModemScriptKey, KeyKind::Script, true},
    {kBSDPortKey, KeyKind::Port, true},
    {kPrimaryDNSKey, KeyKind::DNSServer},
    {kSecondaryDNSKey, KeyKind::DNSServer},
    {kAutomaticDNSKey, KeyKind::Boolean},
    {kSearchDomainsKey, KeyKind::SearchDomains},
    {kNameKey, KeyKind::Text},
    {kLoginKey, KeyKind::Text},
    {kPasswordKey, KeyKind::Text},
    {kLongAPNKey, KeyKind::AccessPointName},
    {kUseProxyKey, KeyKind::Boolean},
    {kUseSameProxyConfigurationKey, KeyKind::Boolean},
    {kUseFTPPassiveModeKey, KeyKind::Boolean},
    {kUseBypassLocalAddressesKey, KeyKind::Boolean},
    {kBypassLocalAddressesKey, KeyKind::Text},
    {kForcePrimaryKey, KeyKind::Boolean},
};

// The key's kind: one of the table above, or a proxy's address or port.
const KeySpec* specOf(std::string_view key) {
    static const std::vector<KeySpec> specs = [] {
        std::vector<KeySpec> all(std::begin(kDialupKeys), std::end(kDialupKeys));
        for (const sysconfig::ProxyProtocol& proxy : sysconfig::kProxyProtocols) {
            all.push_back({proxy.addressKey, KeyKind::Text});
            all.push_back({proxy.portKey, KeyKind::ProxyPort});
        }
        return all;
    }();
    const auto found =
        std::find_if(specs.begin(), specs.end(), [&](const KeySpec& each) { return each.key == key; });
    return found == specs.end() ? nullptr : &*found;
}

constexpr int kMaxNesting = 2;  // the request, and the service order inside it
constexpr std::size_t kMaxDomainName = 253;

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const auto at = text.find(separator, start);
        pieces.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return pieces;
        start = at + 1;
    }
}

bool isDomainName(std::string_view name) {
    if (name.empty() || name.size() > kMaxDomainName) return false;
    const auto labels = split(name, '.');
    return std::all_of(labels.begin(), labels.end(), [](std::string_view label) {
        return !label.empty() && label.size() <= 63 && label.front() != '-' && label.back() != '-' &&
               std::all_of(label.begin(), label.end(), [](char c) { return isAlnum(c) || c == '-'; });
    });
}

// Keys and texts are UTF-8, and nothing nests deeper than a request needs.
RequestCheck checkStructure(const plist::Value& value, int depth, const std::string& key) {
    if (const plist::Dictionary* dictionary = value.asDictionary()) {
        if (depth >= kMaxNesting) return {RequestFault::TooDeep, key};
        for (const auto& [name, element] : *dictionary) {
            if (!plist::isValidUtf8(name)) return {RequestFault::InvalidText, {}};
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

RequestCheck checkServiceOrderRequest(const plist::Dictionary& request) {
    for (const auto& [key, value] : request) {
        if (key != kCommandKey && key != kServiceOrderKey) return {RequestFault::UnknownKey, key};
    }
    auto order = request.find(kServiceOrderKey);
    if (order == request.end()) return {};
    const plist::Array* ids = order->second.asArray();
    if (ids == nullptr) return {RequestFault::WrongType, kServiceOrderKey};
    for (const auto& id : *ids) {
        if (id.isDictionary() || id.isArray()) return {RequestFault::TooDeep, kServiceOrderKey};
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
    if (id->second.isDictionary() || id->second.isArray()) return {RequestFault::TooDeep, kServiceIDKey};
    const std::string* text = id->second.asString();
    if (text == nullptr) return {RequestFault::WrongType, kServiceIDKey};
    if (!sysconfig::PppIsValidFileID(*text)) return {RequestFault::BadServiceID, kServiceIDKey};
    return {};
}

bool hasType(const plist::Value& value, KeyKind kind) {
    switch (kind) {
        case KeyKind::Boolean:
            return value.type() == plist::Value::Type::Boolean;
        case KeyKind::ProxyPort:
            return value.type() == plist::Value::Type::Integer;
        default:
            return value.isString();
    }
}

RequestFault checkValue(const plist::Value& value, KeyKind kind, const PortLookup& isModemPort) {
    const std::string text = value.isString() ? *value.asString() : std::string();
    switch (kind) {
        case KeyKind::Script:
            return VantrelIsValidScriptName(text) ? RequestFault::None : RequestFault::ScriptNotAName;
        case KeyKind::DNSServer:
            return text.empty() || VantrelIsIPv4Address(text) ? RequestFault::None
                                                              : RequestFault::BadDNSServer;
        case KeyKind::SearchDomains: {
            if (text.empty()) return RequestFault::None;
            const auto domains = split(text, ',');
            if (domains.size() > static_cast<std::size_t>(kMaxSearchDomains))
                return RequestFault::TooManySearchDomains;
            const bool allNames = std::all_of(domains.begin(), domains.end(), [](std::string_view domain) {
                return domain.empty() || isDomainName(domain);
            });
            return allNames ? RequestFault::None : RequestFault::BadSearchDomain;
        }
        case KeyKind::Port:
            return sysconfig::PppIsValidDeviceName(text) && isModemPort(text) ? RequestFault::None
                                                                             : RequestFault::UnknownPort;
        case KeyKind::Text:
            return sysconfig::PppIsValidAccountText(text) ? RequestFault::None : RequestFault::UnsafeText;
        case KeyKind::AccessPointName:
            return sysconfig::PppIsValidAccessPointName(text) ? RequestFault::None
                                                              : RequestFault::BadAccessPointName;
        case KeyKind::ProxyPort: {
            const std::int64_t port = *value.asInteger();
            return port >= 0 && port <= 65535 ? RequestFault::None : RequestFault::BadProxyPort;
        }
        case KeyKind::Boolean:
            break;
    }
    return RequestFault::None;
}

bool isTrue(const plist::Dictionary& request, const char* key) {
    auto found = request.find(key);
    return found != request.end() && found->second.asBoolean().value_or(false);
}

// Whether the proxy's own address and port are used: proxies are on, and the
// protocol does not take the web proxy's instead.
bool proxyApplies(const plist::Dictionary& request, const sysconfig::ProxyProtocol& proxy) {
    if (!isTrue(request, kUseProxyKey)) return false;
    return &proxy == &sysconfig::kProxyProtocols[0] || !isTrue(request, kUseSameProxyConfigurationKey);
}

RequestCheck checkDialupRequest(const plist::Dictionary& request, const PortLookup& isModemPort) {
    // With automatic DNS the tool never reads the server addresses.
    const bool automaticDNS = isTrue(request, kAutomaticDNSKey);
    for (const auto& entry : request) {
        const std::string& key = entry.first;
        const plist::Value& value = entry.second;
        const KeySpec* spec = specOf(key);
        if (spec == nullptr) return {RequestFault::UnknownKey, key};
        if (value.isDictionary() || value.isArray()) return {RequestFault::TooDeep, key};
        if (!hasType(value, spec->kind)) return {RequestFault::WrongType, key};
        if (spec->kind == KeyKind::DNSServer && automaticDNS) continue;
        if (RequestFault fault = checkValue(value, spec->kind, isModemPort); fault != RequestFault::None) {
            return {fault, key};
        }
    }
    for (const KeySpec& spec : kDialupKeys) {
        if (spec.required && request.find(spec.key) == request.end()) {
            return {RequestFault::MissingKey, std::string(spec.key)};
        }
    }
    // A proxy in use with an address needs a port to reach it.
    for (const sysconfig::ProxyProtocol& proxy : sysconfig::kProxyProtocols) {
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
            return "service listed twice";
        case RequestFault::ServiceNotInSet:
            return "service not in the current set";
        case RequestFault::BadServiceID:
            return "service identifier is not letters, digits, \"-\" and \"_\" (at most 64)";
        case RequestFault::NoDialupService:
            return "no dial-up service of that identifier has been configured";
    }
    return "unknown fault";
}

std::string RequestRefusalText(const RequestCheck& check) {
    std::string text = std::string("request refused: ") + RequestFaultText(check.fault);
    if (!check.key.empty()) text += " (" + plist::quotedName(check.key) + ")";
    return text;
}

RequestCheck VantrelValidateRequest(const plist::Dictionary& request, const PortLookup& isModemPort) {
    if (RequestCheck check = checkStructure(plist::Value(request), 0, {}); !check) return check;
    auto command = request.find(kCommandKey);
    if (command == request.end()) return checkDialupRequest(request, isModemPort);
    const std::string* name = command->second.asString();
    if (name != nullptr && (*name == kStartPPPCommand || *name == kStopPPPCommand))
        return checkPppDaemonRequest(request);
    if (name == nullptr || *name != kChangeServiceOrderCommand)
        return {RequestFault::UnknownCommand, kCommandKey};
    return checkServiceOrderRequest(request);
}

RequestCheck VantrelValidateServiceOrder(const plist::Array& order,
                                         const std::vector<std::string>& setServices) {
    std::set<std::string> seen;
    for (const auto& id : order) {
        const std::string* text = id.asString();
        if (text == nullptr) return {RequestFault::WrongType, kServiceOrderKey};
        if (std::find(setServices.begin(), setServices.end(), *text) == setServices.end()) {
            return {RequestFault::ServiceNotInSet, kServiceOrderKey};
        }
        if (!seen.insert(*text).second) return {RequestFault::DuplicateService, kServiceOrderKey};
    }
    return {};
}

RequestCheck VantrelValidateDialupService(const std::string& serviceID, const std::string& root) {
    if (!sysconfig::PppIsValidFileID(serviceID)) return {RequestFault::BadServiceID, kServiceIDKey};
    struct stat st {};
    const std::string peer = sysconfig::PppPathsForService(root, serviceID).options;
    if (::lstat(peer.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {RequestFault::NoDialupService, kServiceIDKey};
    return {};
}

bool VantrelIsValidScriptName(const std::string& name) {
    return sysconfig::NetPrefIsRequestableModemScriptName(name);
}

bool VantrelIsIPv4Address(const std::string& text) {
    in_addr address{};
    return ::inet_aton(text.c_str(), &address) != 0;
}

}  // namespace vantrel
