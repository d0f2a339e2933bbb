/*
 * Turns a request dictionary into the digests for a dial-up service: modem, PPP, DNS and proxies.
 * VantrelReadDialupRequest drives it, fetching values through small readers that treat a missing
 * key as absent text or as false, so nothing here rejects a request. Unusable values are dropped
 * or zeroed: a DNS address that cannot be read is left out, and a bad proxy port becomes 0 with a
 * message in the log. fillDNSDigest takes plain texts instead of the dictionary, so it does not
 * depend on the request's keys.
 */
#include "vantrel/DialupSettings.h"

#include <arpa/inet.h>

#include "sysconfig/ProxyProtocols.h"
#include "sysconfig/VantrelRequest.h"

namespace vantrel {

using namespace sysconfig::toolrequest;

namespace {

// The pointer leads into the request, so it holds only while the dictionary is alive and
// unchanged.
const std::string* textOf(const plist::Dictionary& request, const char* key) {
    auto found = request.find(key);
    return found == request.end() ? nullptr : found->second.asString();
}

bool isTrue(const plist::Dictionary& request, const char* key) {
    auto found = request.find(key);
    return found != request.end() && found->second.asBoolean().value_or(false);
}

std::optional<std::string> optionalText(const plist::Dictionary& request, const char* key) {
    const std::string* text = textOf(request, key);
    return text == nullptr ? std::nullopt : std::optional<std::string>(*text);
}

// Separators side by side or at the end give empty pieces: "a;;b" becomes "a", "", "b" and "a;"
// becomes "a", "". An empty text gives no pieces at all, not one empty piece.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    for (std::size_t start = 0;;) {
        const auto at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

std::uint16_t proxyPort(const plist::Dictionary& request, std::size_t index, std::FILE* log) {
    static constexpr const char* kMessages[] = {
        "Error converting proxy port number",   "Error converting proxy port number 2",
        "Error converting proxy port number 3", "Error converting proxy port number 4",
        "Error converting proxy port number 5", "Error converting proxy port number 6"};
    // The messages are picked by protocol index, so a protocol added to the table needs a message
    // here too.
    static_assert(std::size(kMessages) == sysconfig::kProxyProtocolCount);
    auto found = request.find(sysconfig::kProxyProtocols[index].portKey);
    const std::optional<std::int64_t> port =
        found == request.end() ? std::nullopt : found->second.asInteger();
    // The range is checked before the cast, which would otherwise turn 65537 into 1.
    if (!port || *port < 0 || *port > 65535) {
        std::fputs(kMessages[index], log);
        return 0;
    }
    return static_cast<std::uint16_t>(*port);
}

sysconfig::ProxiesDigest readProxies(const plist::Dictionary& request, std::FILE* log) {
    sysconfig::ProxiesDigest digest;
    const bool useProxy = isTrue(request, kUseProxyKey);
    digest.ftpPassive = isTrue(request, kUseFTPPassiveModeKey);
    std::fprintf(log, "USE PROXY = %s\n", useProxy ? "YES" : "NO");
    std::fprintf(log, "USE FTPPassive = %s\n", digest.ftpPassive ? "YES" : "NO");

    const bool same = isTrue(request, kUseSameProxyConfigurationKey);
    std::fprintf(log, "useSameConfiguration = %s\n", same ? "YES" : "NO");
    constexpr std::size_t kCount = sysconfig::kProxyProtocolCount;
    std::uint16_t ports[kCount];
    // All ports are read first, so each missing or bad one is logged even when only the first
    // protocol's settings are then used.
    for (std::size_t i = 0; i < kCount; ++i) ports[i] = proxyPort(request, i, log);
    std::string shown = "INFO PROXY:";
    for (std::size_t i = 0; i < kCount; ++i) {
        // With one shared configuration, index 0 supplies the host and port of every record: a
        // port of 8080 there is stored for all six protocols, whatever their own keys say.
        const std::size_t from = same ? 0 : i;
        const std::optional<std::string> address =
            optionalText(request, sysconfig::kProxyProtocols[from].addressKey);
        sysconfig::ProxyRecord& record = digest.*sysconfig::kProxyProtocols[i].record;
        record.host = address;
        record.port = ports[from];
        // Host and port are stored even when proxies are off; only this flag depends on useProxy
        // and a non-empty address.
        record.enable = useProxy && address && !address->empty();
        shown += std::string(i == 0 ? "" : " ") + sysconfig::kProxyProtocols[i].name + ": " +
                 record.host.value_or("");
    }
    std::fprintf(log, "%s\n", shown.c_str());

    // The list is stored whatever "useBypassLocalAddresses" says.
    if (const std::string* bypass = textOf(request, kBypassLocalAddressesKey)) {
        digest.exceptionsList = split(*bypass, ';');
    } else {
        if (isTrue(request, kUseBypassLocalAddressesKey))
            std::fputs("Error creando el array de bypasslocals\n", log);
        digest.exceptionsList = std::vector<std::string>{};
    }
    return digest;
}

}  // namespace

void fillDNSDigest(sysconfig::DNSDigest& digest, const std::string* primary, const std::string* secondary,
                   const std::string* searchDomains) {
    digest = {};
    for (const std::string* text : {primary, secondary}) {
        in_addr address{};
        if (text != nullptr && ::inet_aton(text->c_str(), &address) != 0) {
            digest.serverAddresses.push_back(address.s_addr);
        }
    }
    if (searchDomains != nullptr) digest.searchDomains = split(*searchDomains, ',');
}

DialupSettings VantrelReadDialupRequest(const plist::Dictionary& request, std::FILE* log) {
    DialupSettings settings;
    settings.originalModemScript = optionalText(request, kOriginalModemScriptKey).value_or("");
    settings.modemScript = optionalText(request, kModemScriptKey).value_or("");
    settings.bsdPort = optionalText(request, kBSDPortKey).value_or("");
    settings.forcePrimary = isTrue(request, kForcePrimaryKey);

    settings.modem.connectionScript = settings.modemScript;  // every modem flag stays off

    settings.ppp.active = true;
    settings.ppp.userDefinedName = optionalText(request, kNameKey);
    settings.ppp.accountName = optionalText(request, kLoginKey);
    settings.ppp.password = optionalText(request, kPasswordKey);
    settings.ppp.remoteAddress = optionalText(request, kLongAPNKey);

    const bool automatic = isTrue(request, kAutomaticDNSKey);
    // With automatic DNS the two server texts are withheld, which leaves the server list empty,
    // while the search domains still go in.
    fillDNSDigest(settings.dns, automatic ? nullptr : textOf(request, kPrimaryDNSKey),
                  automatic ? nullptr : textOf(request, kSecondaryDNSKey),
                  textOf(request, kSearchDomainsKey));
    settings.proxies = readProxies(request, log);
    return settings;
}

}  // namespace vantrel
