/*
 * Reads profile settings out of XML elements into profile objects and decides whether what was
 * read may be kept. The file-level readers first get a parsed document and its connection
 * elements, then pass an element to loadProfile, which hands each "profile" element to
 * loadSubProfile and from there to the auth, proxy and DNS loaders. A false from any loader stops
 * the chain at once and leaves the values already set in place. The readers differ in what they do
 * next: the single import and the operator update also run importProblem and refuse on any
 * problem, while the user's own file keeps a partly read profile if it has a name.
 */
#include "PultaroApp/regional/profiles/KVProfileXMLCodec.h"

#include <map>
#include <string_view>

#include "PultaroApp/regional/XmlElementHelpers.h"
#include "PultaroApp/regional/XmlTree.h"
#include "PultaroApp/regional/profiles/ProfileText.h"
#include "PultaroApp/regional/profiles/ProfileXmlDocument.h"
#include "logcore/LCLogMacros.h"
#include "platform/pattern/PatternMatch.h"
#include "sysconfig/DialupRequestRules.h"
#include "sysconfig/VantrelRequest.h"

using namespace pn::profilexml;
using pn::profiletext::boolFromText;
using pn::profiletext::decodedPassword;
using pn::profiletext::quotedName;
using pn::profiletext::trimBlanks;
using pn::xmltree::descendants;

namespace {

// A port read from a file: the leading integer of the text; anything outside
// the port range is no port.
int portFromText(const QString& text) {
    // "65535" is kept, while "70000" gives 0. A result of 0 therefore does not tell whether the
    // file named port 0 or an unusable one.
    const int port = platform::leadingInteger(text);
    return port >= 0 && port <= 65535 ? port : 0;
}

// Callers may pass a null `error`, which is the default in the public methods, so messages go
// through here instead of being assigned directly.
void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

// What the helper tool would refuse when the sub-profile is dialled, by its
// own rules for texts, checked on the request the profile is dialled with:
// "<key>: <fault>", or empty.
QString dialupTextProblem(const KVSubProfilev2& sub) {
    namespace toolrequest = sysconfig::toolrequest;
    const QVariantMap request = sub.asDictionary();
    // Read ahead of the loop, because the map is walked in key order and a server entry could come
    // up before this flag. With automatic DNS on, the server texts are not checked.
    const bool automaticDNS = request.value(QString::fromLatin1(toolrequest::kAutomaticDNSKey)).toBool();
    for (auto entry = request.begin(); entry != request.end(); ++entry) {
        const toolrequest::DialupKey* spec = toolrequest::DialupKeyNamed(entry.key().toStdString());
        // Keys without a rule and values that are not text have nothing to check here.
        if (spec == nullptr || entry->typeId() != QMetaType::QString) continue;
        if (spec->kind == toolrequest::ValueKind::DNSServer && automaticDNS) continue;
        // The request carries the password encoded; the tool gets it in clear.
        const QString text = entry.key() == QLatin1String(toolrequest::kPasswordKey) ? sub.password() : entry->toString();
        // The first fault in key order ends the search, so a profile with several faulty texts
        // reports one at a time.
        const toolrequest::TextFault fault = toolrequest::DialupTextFault(spec->kind, text.toStdString());
        if (fault != toolrequest::TextFault::None)
            return entry.key() + QStringLiteral(": ") + QLatin1String(toolrequest::DialupTextFaultText(fault));
    }
    return {};
}

}  // namespace

bool KVProfileXMLCodec::loadProfile(KVProfilev2& profile, pugi::xml_node element) const {
    const auto name = textForUniqueChildNamed(element, "name");
    // Set before the sub-profiles are read, so that callers can quote the name when the rest
    // fails. A missing name becomes an empty one and does not fail the load; the callers test for
    // it themselves.
    profile.setName(name ? trimBlanks(*name) : QString());
    LC_LOG_VERBOSE("Empty profile %s", qUtf8Printable(quotedName(profile.name())));

    bool first = true;
    for (pugi::xml_node profileElement : descendants(element, "profile")) {
        // With a principal sub-profile present, three "profile" elements fill it and add two more.
        // Without one, all three are added. An element holding no "profile" still loads as
        // complete.
        KVSubProfilev2* sub =
            first && profile.subProfile() ? profile.subProfile() : profile.addEmptySubProfile();
        first = false;
        if (!loadSubProfile(*sub, profileElement)) return false;
    }
    return true;
}

bool KVProfileXMLCodec::loadSubProfile(KVSubProfilev2& sub, pugi::xml_node profileElement) const {
    pugi::xml_attribute condition = profileElement.attribute("condition");
    // Only an absent attribute fails: condition="" is accepted and gives an empty criterion.
    if (!condition) return false;
    sub.setSelectionCriteria(QString::fromUtf8(condition.value()));

    const auto apn = textForUniqueChildNamed(profileElement, "apn");
    if (!apn) return false;
    sub.setApn(*apn);

    // The order decides what survives a partial read: when the DNS section fails, the criterion,
    // access point name, login and proxy settings are already stored, and importProfiles keeps
    // them.
    if (!loadAuthInfoIntoSubProfile(sub, profileElement)) {
        LC_LOG_VERBOSE("Error: Failed to parse Auth Info Section");
        return false;
    }
    if (!loadProxyInfoIntoSubProfile(sub, profileElement)) {
        LC_LOG_VERBOSE("Error: Failed to parse Proxy Info Section");
        return false;
    }
    if (!loadDNSInfoIntoSubProfile(sub, profileElement)) {
        LC_LOG_VERBOSE("Error: Failed to parse DNS Info Section");
        return false;
    }
    return true;
}

bool KVProfileXMLCodec::loadAuthInfoIntoSubProfile(KVSubProfilev2& sub, pugi::xml_node profileElement) const {
    pugi::xml_node auth = uniqueChildNamed(profileElement, "auth-info");
    if (!auth) return false;
    const auto username = textForUniqueChildNamed(auth, "username");
    const auto password = textForUniqueChildNamed(auth, "password");
    const auto askPassword = textForUniqueChildNamed(auth, "ask-password");
    // All three texts must be there before the first setter runs, so an incomplete section leaves
    // the stored login, password and ask setting untouched.
    if (!username || !password || !askPassword) return false;
    sub.setLogin(*username);
    sub.setPassword(decodedPassword(*password));
    sub.setAskPassword(boolFromText(*askPassword));
    // Optional: written only while a lost password is awaited.
    const auto askPasswordOnce = textForUniqueChildNamed(auth, "ask-password-once");
    // Set on every read, so a file without the element turns the flag off.
    sub.setAskPasswordOnce(askPasswordOnce && boolFromText(*askPasswordOnce));
    return true;
}

bool KVProfileXMLCodec::loadDNSInfoIntoSubProfile(KVSubProfilev2& sub, pugi::xml_node profileElement) const {
    pugi::xml_node dnsInfo = uniqueChildNamed(profileElement, "dns-info");
    // Leaves one null node for either missing element, so the single test below covers both.
    pugi::xml_node suffixesElement = dnsInfo ? uniqueChildNamed(dnsInfo, "dns-suffixes") : pugi::xml_node();
    if (!suffixesElement) return false;
    const auto manual = textForUniqueChildNamed(dnsInfo, "manual-dns-server");
    const auto active = textForUniqueChildNamed(suffixesElement, "active");
    const auto suffixes = textForUniqueChildNamed(suffixesElement, "suffixes");
    if (!manual || !active || !suffixes) {
        LC_LOG_VERBOSE("ERROR: Invalid DNS info");  // its text is never logged
        return false;
    }
    // Servers are taken by position, and a list with fewer than two is fine:
    // a profile written without DNS servers must read back whole.
    std::vector<pugi::xml_node> servers;
    // The server list is looked up beside "dns-info", under the profile element, not inside it.
    if (pugi::xml_node list = uniqueChildNamed(profileElement, "dns-server-list")) {
        servers = descendants(list, "dns-server");
    }
    // A position past the end and an empty element both give a null string. A list with one server
    // sets the primary and clears the secondary.
    auto server = [&](size_t i) {
        QString text = i < servers.size() ? pn::textOfElement(servers[i]) : QString();
        return text.isEmpty() ? QString() : text;
    };
    sub.setUseDNS(boolFromText(*manual));
    sub.setSearchDomains(*suffixes);
    sub.setPrimaryDNS(server(0));
    sub.setSecondaryDNS(server(1));
    return true;
}

bool KVProfileXMLCodec::loadProxyInfoIntoSubProfile(KVSubProfilev2& sub,
                                                    pugi::xml_node profileElement) const {
    pugi::xml_node proxyInfo = uniqueChildNamed(profileElement, "proxy-info");
    if (!proxyInfo) return false;
    const auto configuration = textForUniqueChildNamed(proxyInfo, "configuration");
    // Within an existing "proxy-info" everything is optional: a missing text reads as off or as no
    // value, and only a missing section fails the load.
    sub.setUseProxy(configuration && boolFromText(*configuration));

    // Each proxy element applies the text of the first proxy of its type, so
    // a later entry overwrites an earlier one: of "any" and "http" the later
    // one wins. The first text of every type is split once: a file from
    // outside may hold any number of proxies.
    struct ProxyText {
        QString host;
        bool hasPort = false;
        int port = 0;
    };
    const auto proxies = descendants(proxyInfo, "proxy");
    // The keys are views into the attribute text of the parsed document, so no text is copied;
    // they are valid because the document outlives this call. A proxy without a type is filed
    // under the empty string.
    std::map<std::string_view, ProxyText> firstOfType;
    for (pugi::xml_node proxy : proxies) {
        const std::string_view type = proxy.attribute("type").value();
        if (firstOfType.contains(type)) continue;
        // "host:3128" gives the host "host" and port 3128; "host" alone gives no port, which
        // hasPort keeps apart from a port that reads as 0.
        const QStringList parts = pn::textOfElement(proxy).split(u':');
        const bool hasPort = parts.size() > 1;
        firstOfType.emplace(type, ProxyText{parts.value(0), hasPort, hasPort ? portFromText(parts[1]) : 0});
    }
    // Second pass, in document order. For any "a:1", http "b:2", any "c:3", the third entry
    // applies the first "any" text again, so the result is host a with port 1.
    for (pugi::xml_node entry : proxies) {
        const std::string_view type = entry.attribute("type").value();
        const ProxyText& text = firstOfType.at(type);
        // "any" is the web proxy under its older name.
        const std::size_t protocol = sysconfig::proxyProtocolIndex(type == "any" ? "http" : type);
        // A type that maps to no protocol is passed over and does not fail the profile.
        if (protocol == sysconfig::kProxyProtocolCount) continue;
        if (protocol == 0) {  // the web proxy is also the generic one
            sub.setProxyAddress(text.host);
            if (text.hasPort) sub.setProxyPort(text.port);
        }
        sub.setProxyAddressAt(protocol, text.host);
        // A text without a colon leaves the port setting as it was.
        if (text.hasPort) sub.setProxyPortAt(protocol, text.port);
    }

    auto flag = [&](const char* name) {
        const auto text = textForUniqueChildNamed(proxyInfo, name);
        return text && boolFromText(*text);
    };
    sub.setUseFTPPassiveMode(flag("use-ftp-passive-mode"));
    sub.setUseBypassLocalAddresses(flag("bypass-locals"));
    const auto bypass = textForUniqueChildNamed(proxyInfo, "bypass-addresses");
    sub.setBypassLocalAddresses(bypass ? *bypass : QString());
    sub.setSameProxyConfiguration(flag("proxy-auto"));
    return true;
}

QString KVProfileXMLCodec::importProblem(const KVProfilev2& profile) {
    // Tested first because the later messages quote the name.
    if (profile.name().isEmpty()) return QStringLiteral("the profile has no name");
    for (const auto& sub : profile.subProfiles()) {
        // Tests for null, not for empty: an access point name that is set but empty passes this
        // check.
        if (sub->apn().isNull())
            return QStringLiteral("the profile %1 has no access point name").arg(quotedName(profile.name()));
        QString problem = pn::criterionProblem(sub->selectionCriteria());
        if (problem.isEmpty()) {
            // Runs only when the criterion is fine, so the criterion's message takes precedence.
            // The text returned has the form "<key>: <fault>" and completes the sentence below.
            if (const QString refused = dialupTextProblem(*sub); !refused.isEmpty())
                problem = QStringLiteral("the helper tool would refuse its %1").arg(refused);
        }
        if (!problem.isEmpty())
            return QStringLiteral("the profile %1: %2").arg(quotedName(profile.name()), problem);
    }
    return {};
}

bool KVProfileXMLCodec::isValidProfileFile(const QString& path) const {
    ProfileDocument read = readProfileDocument(path);
    // Looks no deeper than the presence of a connection element, so a file accepted here can still
    // be refused by importProfile. The document is touched only once the status says it was
    // loaded.
    return read.status == ProfileDocument::Status::Loaded && !connectionElements(*read.document).empty();
}

bool KVProfileXMLCodec::importProfile(KVProfilev2& profile, const QString& path, QString* error) const {
    ProfileDocument read = readProfileDocument(path);
    if (read.status != ProfileDocument::Status::Loaded) {
        setError(error, read.error);
        return false;
    }
    // The elements are handles into the document held by `read`, which must stay in scope as long
    // as they are used.
    const auto connections = connectionElements(*read.document);
    if (connections.empty()) {
        setError(error, QStringLiteral("%1 holds no profile").arg(path));
        return false;
    }
    // Loads straight into the caller's object, so after a false return `profile` may hold part of
    // the file's settings and is not restored.
    if (!loadProfile(profile, connections.front())) {
        setError(error,
                 QStringLiteral("%1: the profile %2 is incomplete").arg(path, quotedName(profile.name())));
        return false;
    }
    const QString problem = importProblem(profile);
    if (!problem.isEmpty()) {
        setError(error, path + QStringLiteral(": ") + problem);
        return false;
    }
    return true;
}

std::optional<std::vector<std::unique_ptr<KVUserDefinedProfilev2>>> KVProfileXMLCodec::importProfiles(
    const QString& path, QString* error) const {
    ProfileDocument read = readProfileDocument(path);
    if (read.status != ProfileDocument::Status::Loaded) {
        // For a missing file the message is cleared, which lets a caller tell it from an
        // unreadable one, as both return nothing.
        setError(error, read.status == ProfileDocument::Status::Missing ? QString() : read.error);
        return std::nullopt;
    }
    // A file without profiles is what saving a list without user profiles
    // writes: nothing to read, and nothing wrong.
    const auto connections = connectionElements(*read.document);
    if (connections.empty()) return std::nullopt;
    std::vector<std::unique_ptr<KVUserDefinedProfilev2>> profiles;
    for (pugi::xml_node connection : connections) {
        // The name given here is a placeholder; loadProfile replaces it first thing, with an empty
        // one if the file has none.
        auto profile = std::make_unique<KVUserDefinedProfilev2>(QStringLiteral("aName"));
        const bool complete = loadProfile(*profile, connection);
        // Tested whether or not the load was complete. If every profile is skipped here, the
        // result is an empty list, not the "nothing" returned for a file without profiles.
        if (profile->name().isEmpty()) {
            LC_LOG_WARN("Skipping a profile without a name in %s", qUtf8Printable(path));
            continue;
        }
        if (!complete)
            LC_LOG_WARN("Profile %s read in part from %s", qUtf8Printable(quotedName(profile->name())),
                        qUtf8Printable(path));
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

std::optional<std::vector<std::unique_ptr<KVSystemProfilev2>>> KVProfileXMLCodec::UpdateProfiles(
    const QString& path, QString* error) const {
    ProfileDocument read = readProfileDocument(path);
    if (read.status != ProfileDocument::Status::Loaded) {
        setError(error, read.error);
        return std::nullopt;
    }
    std::vector<std::unique_ptr<KVSystemProfilev2>> profiles;
    for (pugi::xml_node connection : connectionElements(*read.document)) {
        auto profile = std::make_unique<KVSystemProfilev2>(QStringLiteral("aName"));
        // importProblem sees only completely loaded profiles; an incomplete one gets its own
        // message.
        QString problem =
            loadProfile(*profile, connection)
                ? importProblem(*profile)
                : QStringLiteral("the profile %1 is incomplete").arg(quotedName(profile->name()));
        if (!problem.isEmpty()) {
            setError(error, path + QStringLiteral(": ") + problem);
            // All or nothing: if the second of three profiles is refused, the first is discarded
            // with the list and the third is never read.
            return std::nullopt;
        }
        profiles.push_back(std::move(profile));
    }
    return profiles;
}
