/*
 * Decides which keys a dial-up request may hold and whether a text is fit for its key.
 * DialupKeyNamed() finds a key's entry, the entry gives the kind, DialupTextFault() applies that
 * kind's rule, and DialupTextFaultText() puts the result into words. The table is built once and
 * only read afterwards; the checks here keep no state.
 */
#include "sysconfig/DialupRequestRules.h"

#include <arpa/inet.h>

#include <algorithm>
#include <string>

#include "sysconfig/ModemScripts.h"
#include "sysconfig/PppValues.h"
#include "sysconfig/ProxyProtocols.h"
#include "sysconfig/VantrelRequest.h"

namespace sysconfig::toolrequest {

namespace {

// Only the two script keys and the port are required; the other entries leave `required` at its
// default, false.
constexpr DialupKey kFixedKeys[] = {
    {kOriginalModemScriptKey, ValueKind::Script, true},
    {kModemScriptKey, ValueKind::Script, true},
    {kBSDPortKey, ValueKind::Port, true},
    {kPrimaryDNSKey, ValueKind::DNSServer},
    {kSecondaryDNSKey, ValueKind::DNSServer},
    {kAutomaticDNSKey, ValueKind::Boolean},
    {kSearchDomainsKey, ValueKind::SearchDomains},
    {kNameKey, ValueKind::Text},
    {kLoginKey, ValueKind::Text},
    {kPasswordKey, ValueKind::Text},
    {kLongAPNKey, ValueKind::AccessPointName},
    {kUseProxyKey, ValueKind::Boolean},
    {kUseSameProxyConfigurationKey, ValueKind::Boolean},
    {kUseFTPPassiveModeKey, ValueKind::Boolean},
    {kUseBypassLocalAddressesKey, ValueKind::Boolean},
    {kBypassLocalAddressesKey, ValueKind::Text},
    {kForcePrimaryKey, ValueKind::Boolean},
};

// Splits the list at commas. An empty piece passes but still counts towards the limit, so
// "a.com,,b.com" counts as three, and a trailing comma adds one.
TextFault searchDomainsFault(std::string_view list) {
    if (list.empty()) return TextFault::None;
    int count = 0;
    for (std::size_t start = 0;;) {
        const auto comma = list.find(',', start);
        const std::string_view domain =
            list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // Counted before the piece is judged, so a list that is too long is reported as such even
        // when the surplus piece is also a bad name.
        if (++count > kMaxSearchDomains) return TextFault::TooManySearchDomains;
        if (!domain.empty() && !PppIsValidDomainName(domain)) return TextFault::BadSearchDomain;
        if (comma == std::string_view::npos) return TextFault::None;
        start = comma + 1;
    }
}

}  // namespace

// Built at the first call and never changed, so the pointers from DialupKeyNamed() stay good. The
// keys are views: the texts behind them must last as long as the table.
const std::vector<DialupKey>& DialupKeys() {
    static const std::vector<DialupKey> keys = [] {
        std::vector<DialupKey> all(std::begin(kFixedKeys), std::end(kFixedKeys));
        for (const ProxyProtocol& proxy : kProxyProtocols) {
            all.push_back({proxy.addressKey, ValueKind::Text});
            all.push_back({proxy.portKey, ValueKind::ProxyPort});
        }
        return all;
    }();
    return keys;
}

const DialupKey* DialupKeyNamed(std::string_view key) {
    const auto& keys = DialupKeys();
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const DialupKey& each) { return each.key == key; });
    return found == keys.end() ? nullptr : &*found;
}

TextFault DialupTextFault(ValueKind kind, std::string_view text) {
    // There is no default case, so that a compiler can warn when a new ValueKind has no rule here.
    switch (kind) {
        case ValueKind::Script:
            return NetPrefIsRequestableModemScriptName(std::string(text)) ? TextFault::None : TextFault::NotAScriptName;
        case ValueKind::Port:
            return PppIsValidDeviceName(text) ? TextFault::None : TextFault::BadPortName;
        case ValueKind::Text:
            return PppIsValidAccountText(text) ? TextFault::None : TextFault::UnsafeText;
        case ValueKind::AccessPointName:
            return PppIsValidAccessPointName(text) ? TextFault::None : TextFault::BadAccessPointName;
        case ValueKind::DNSServer:
            return text.empty() || DialupIsIPv4Address(text) ? TextFault::None : TextFault::BadDNSServer;
        case ValueKind::SearchDomains:
            return searchDomainsFault(text);
        // No text rule applies to these kinds, so None says nothing about the value; a caller has
        // to check it separately.
        case ValueKind::Boolean:
        case ValueKind::ProxyPort:
            break;
    }
    return TextFault::None;
}

const char* DialupTextFaultText(TextFault fault) {
    switch (fault) {
        case TextFault::None:
            return "no fault";
        case TextFault::NotAScriptName:
            return "modem script is not a plain script name";
        case TextFault::BadPortName:
            return "port is not a device name";
        case TextFault::UnsafeText:
            return "text with control characters or quotes, or too long";
        case TextFault::BadAccessPointName:
            return "access point name is not DNS-style labels of at most 100 octets";
        case TextFault::BadDNSServer:
            return "DNS server is not an IPv4 address";
        case TextFault::TooManySearchDomains:
            return "more than 6 search domains";
        case TextFault::BadSearchDomain:
            return "search domain is not a domain name";
    }
    return "unknown fault";
}

bool DialupIsIPv4Address(std::string_view text) {
    // A NUL would end the text early for inet_aton.
    if (text.find('\0') != std::string_view::npos) return false;
    in_addr address{};
    return ::inet_aton(std::string(text).c_str(), &address) != 0;
}

}  // namespace sysconfig::toolrequest
