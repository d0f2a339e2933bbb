/*
 * Translates between a dial request and the AT dialect of each modem family, as text alone:
 * sending and receiving are left to the caller. dialTextsOf() checks the fixed-size fields, and
 * connectCommands() relies on that check when it puts them between quotes. The answers come back
 * through callIsUp() and addressIn().
 */
#include "platform/ndis/NdisDataCall.h"

#include <arpa/inet.h>

#include <cstring>
#include <regex>

namespace ndis {

namespace {

// A field with no NUL within its size is refused, so nothing is read past its end. Quotes and
// backslashes are refused because quoted() escapes nothing, and control characters because a CR
// would end the command early. Empty text is valid.
std::optional<std::string> fieldText(const char (&field)[NDIS_TEXT_FIELD]) {
    const size_t length = ::strnlen(field, NDIS_TEXT_FIELD);
    if (length == NDIS_TEXT_FIELD) return std::nullopt;
    std::string text(field, length);
    for (char c : text)
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return std::nullopt;
    return text;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }
std::string optionallyQuoted(const std::string& text) { return text.empty() ? text : quoted(text); }

// 0 no authentication, 1 PAP.
std::string authentication(const DialTexts& texts) { return texts.user.empty() ? "0" : "1"; }

}  // namespace

std::optional<Family> familyNamed(std::string_view name) {
    if (name == "vexo" || name == "vexo-ndis") return Family::Vexo;
    if (name == "corvent") return Family::Corvent;
    return std::nullopt;
}

// One bad field refuses the whole request.
std::optional<DialTexts> dialTextsOf(const tagNDISDIALPARAMS& params) {
    auto apn = fieldText(params.apn);
    auto user = fieldText(params.user);
    auto password = fieldText(params.password);
    auto primaryDNS = fieldText(params.primaryDNS);
    auto secondaryDNS = fieldText(params.secondaryDNS);
    if (!apn || !user || !password || !primaryDNS || !secondaryDNS) return std::nullopt;
    return DialTexts{*apn, *user, *password, *primaryDNS, *secondaryDNS};
}

// The commands are in sending order, the context definition first. For Vexo, APN "net" with no
// user or password gives AT+CGDCONT=1,"IP","net", then AT%IPDPCFG=1,0,0,"","" and last the
// activation.
std::vector<std::string> connectCommands(Family family, const DialTexts& texts) {
    const std::string context = "AT+CGDCONT=1,\"IP\"," + quoted(texts.apn);
    switch (family) {
        case Family::Vexo:
            return {context,
                    "AT%IPDPCFG=1,0," + authentication(texts) + "," + quoted(texts.user) + "," + quoted(texts.password),
                    "AT%IPDPACT=1,1"};
        case Family::Corvent:
            // Fields 3 and 4 name the servers, left empty for the network's.
            return {context, "AT$NWQMICONNECT=,," + optionallyQuoted(texts.primaryDNS) + "," +
                                 optionallyQuoted(texts.secondaryDNS) + ",,," + quoted(texts.apn) + ",," +
                                 authentication(texts) + "," + quoted(texts.user) + "," + quoted(texts.password)};
    }
    return {};
}

std::string stateQuery(Family family) { return family == Family::Vexo ? "AT%IPDPACT?" : "AT$NWQMISTATUS"; }

// None means the answer held no state line, which differs from false, a call reported as not up:
// "%IPDPACT: 1,0" gives false.
std::optional<bool> callIsUp(Family family, const std::string& answer) {
    static const std::regex vexo(R"(%IPDPACT:\s*1,\s*(\d))");
    static const std::regex corvent(R"(\$NWQMISTATUS:\s*QMI State:\s*([A-Z]+))");
    std::smatch match;
    if (family == Family::Vexo) {
        if (!std::regex_search(answer, match, vexo)) return std::nullopt;
        return match[1] == "1";
    }
    if (!std::regex_search(answer, match, corvent)) return std::nullopt;
    // The pattern captures the whole word, so DISCONNECTED isn't taken for CONNECTED.
    return match[1] == "CONNECTED";
}

std::string disconnectCommand(Family family) {
    return family == Family::Vexo ? "AT%IPDPACT=1,0" : "AT$NWQMIDISCONNECT";
}

std::optional<std::string> addressIn(const std::string& answer) {
    static const std::regex pattern(R"re(\+CGPADDR:\s*1,\s*"([0-9.]{7,15})")re");
    std::smatch match;
    if (!std::regex_search(answer, match, pattern)) return std::nullopt;
    in_addr parsed{};
    const std::string address = match[1];
    if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1 || parsed.s_addr == 0) return std::nullopt;
    return address;
}

}  // namespace ndis
