// The writing half of KVProfileXMLCodec.

#include <QDir>
#include <QFile>
#include <algorithm>
#include <sstream>

#include "PultaroApp/regional/profiles/KVProfileXMLCodec.h"
#include "PultaroApp/regional/profiles/ProfileText.h"
#include "PultaroApp/regional/profiles/ProfileXmlDocument.h"
#include "logcore/LCLogMacros.h"
#include "platform/atomicfile/AtomicFile.h"

namespace {

using pn::profilexml::addText;
using pn::profilexml::expandedPath;
using pn::profilexml::xmlText;

// Writes false as an explicit "0" rather than leaving the element out, so each call adds one child
// whatever the value.
void addFlag(pugi::xml_node parent, const char* name, bool value) {
    parent.append_child(name).text().set(value ? "1" : "0");
}

// The port joins the host only when positive: host "gate" gives "gate:8080" with port 8080 and
// plain "gate" with port 0. An empty host adds no element, even if a port is set.
void addProxy(pugi::xml_node list, const char* type, const QString& host, int port) {
    if (host.isEmpty()) return;
    pugi::xml_node proxy = list.append_child("proxy");
    proxy.append_attribute("type").set_value(type);
    const QString text = port > 0 ? QStringLiteral("%1:%2").arg(host).arg(port) : host;
    proxy.text().set(xmlText(text).c_str());
}

// The layouts hold the same elements and differ only in where use-ftp-passive-mode stands: before
// proxy-list in ProfilesFile, after proxy-auto in ExchangeFile.
enum class ProxyInfoLayout { ProfilesFile, ExchangeFile };

// Appends the element at the end of `parent` without judging its content; appendIfReadable()
// relies on that position to find and check it. Only the principal sub-profile is written, so an
// operator profile's other sub-profiles do not reach the file.
void writeConnection(pugi::xml_node parent, const KVProfilev2& profile, ProxyInfoLayout layout) {
    pugi::xml_node connection = parent.append_child("wwan-connection");
    connection.append_attribute("readonly").set_value("1");
    // Readers trim the name; writing it trimmed keeps the file's names the
    // names the profiles have once read back.
    addText(connection, "name", pn::profiletext::trimBlanks(profile.name()));

    const KVSubProfilev2* sub = profile.subProfile();
    // Without a sub-profile the default fields stand in, so the element keeps its full structure
    // with empty texts and "0" flags.
    const KVSubProfileFields fields = sub ? sub->fields() : KVSubProfileFields{};
    pugi::xml_node element = connection.append_child("profile");
    element.append_attribute("condition").set_value(xmlText(fields.selectionCriteria).c_str());

    pugi::xml_node auth = element.append_child("auth-info");
    addText(auth, "username", fields.login);
    addText(auth, "password", pn::profiletext::encodedPassword(fields.password));
    addFlag(auth, "ask-password", fields.askPassword);
    addFlag(auth, "cypher-password", false);
    // Only when set, so that a file without it reads as before.
    if (fields.askPasswordOnce) addFlag(auth, "ask-password-once", true);

    pugi::xml_node dns = element.append_child("dns-info");
    addFlag(dns, "manual-dns-server", fields.useDNS);
    // Both servers use the same element name, so their order alone tells primary from secondary.
    pugi::xml_node servers = dns.append_child("dns-server-list");
    addText(servers, "dns-server", fields.primaryDNS);
    addText(servers, "dns-server", fields.secondaryDNS);
    pugi::xml_node suffixes = dns.append_child("dns-suffixes");
    // Derived from the text, not stored: "a.example,b.example" gives "1", a null or empty text
    // gives "0".
    addFlag(suffixes, "active", !fields.searchDomains.isEmpty());
    addText(suffixes, "suffixes", fields.searchDomains);

    // Every writer takes the web proxy from the fields the profile editor edits.
    pugi::xml_node proxyInfo = element.append_child("proxy-info");
    addFlag(proxyInfo, "configuration", fields.useProxy);
    // The list lands wherever the lambda is called, which is how the two layouts share it. It is
    // appended even when no protocol has a host.
    auto addList = [&] {
        pugi::xml_node list = proxyInfo.append_child("proxy-list");
        // One index serves both tables. The static_assert beside kProxyFields compares only their
        // sizes, so reordering one table without the other would write hosts under the wrong
        // protocol.
        for (std::size_t i = 0; i < sysconfig::kProxyProtocolCount; ++i) {
            addProxy(list, sysconfig::kProxyProtocols[i].name, fields.*kProxyFields[i].address,
                     fields.*kProxyFields[i].port);
        }
    };
    if (layout == ProxyInfoLayout::ProfilesFile) {
        addFlag(proxyInfo, "use-ftp-passive-mode", fields.useFTPPassiveMode);
        addList();
        addFlag(proxyInfo, "proxy-auto", fields.sameProxyConfiguration);
    } else {
        addList();
        addFlag(proxyInfo, "proxy-auto", fields.sameProxyConfiguration);
        addFlag(proxyInfo, "use-ftp-passive-mode", fields.useFTPPassiveMode);
    }
    pugi::xml_node bypass = proxyInfo.append_child("bypass-proxy");
    addFlag(bypass, "bypass-locals", fields.useBypassLocalAddresses);
    addText(bypass, "bypass-addresses", fields.bypassLocalAddresses);

    addText(element, "apn", fields.apn);
    pugi::xml_node ip = element.append_child("ip-info");
    // These two values are constants, the same for every profile; KVSubProfileFields has no field
    // for them.
    ip.append_child("active").text().set("0");
    ip.append_child("address").text().set("0.0.0.0");
}

// The declaration goes in first because XML allows nothing before it. The node answered is a
// handle into `document`, which must outlive it.
pugi::xml_node newDocument(pugi::xml_document& document) {
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    return document.append_child("kova");
}

// Answers false so that a caller can log, report and leave in one return statement. `error` may be
// null.
bool refuse(QString* error, const QString& text) {
    LC_LOG_WARN("%s", qUtf8Printable(text));
    if (error) *error = text;
    return false;
}

// Appends the profile's element unless the reader would not take it back:
// a name of blanks only, or a text beyond the reader's limits. Answers why
// not, or empty.
QString appendIfReadable(pugi::xml_node parent, const KVProfilev2& profile, ProxyInfoLayout layout) {
    // Tested before anything is appended, so this refusal has nothing to remove.
    if (pn::profiletext::trimBlanks(profile.name()).isEmpty()) return QStringLiteral("it is without a name");
    writeConnection(parent, profile, layout);
    // The finished element is checked, so encoded and trimmed texts are measured as they would be
    // stored. Removing it on a problem leaves `parent` as it was.
    const QString problem = pn::profilexml::textProblem(parent.last_child());
    if (!problem.isEmpty()) parent.remove_child(parent.last_child());
    return problem;
}

bool appendReadableConnection(pugi::xml_node parent, const KVProfilev2& profile, ProxyInfoLayout layout,
                              const QString& path, QString* error) {
    const QString problem = appendIfReadable(parent, profile, layout);
    if (problem.isEmpty()) return true;
    return refuse(error, QStringLiteral("the profile %1 cannot be written to %2: %3")
                             .arg(pn::profiletext::quotedName(profile.name()), path, problem));
}

// Serialises to memory first, so that an oversized result is refused before the file on disk is
// touched. The limit counts UTF-8 bytes, not characters, and a result of exactly the limit passes.
bool save(const pugi::xml_document& document, const QString& path, QString* error) {
    std::ostringstream out;
    document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    const std::string bytes = out.str();
    if (bytes.size() > static_cast<size_t>(pn::profilexml::kMaximumFileSize)) {
        return refuse(error, QStringLiteral("the profiles would make %1 larger than %2 bytes")
                                 .arg(path)
                                 .arg(pn::profilexml::kMaximumFileSize));
    }
    // Only the owner may read the file: it holds passwords, merely obfuscated.
    // A folder that cannot be synced after the rename does not undo the save.
    const atomicfile::Result written =
        atomicfile::replaceFile(QFile::encodeName(expandedPath(path)).toStdString(), bytes, 0600);
    if (written.replaced) return true;
    const QString problem = QString::fromLocal8Bit(written.message);
    LC_LOG_VERBOSE("failed saving the XML profile file");
    LC_LOG_WARN("%s", qUtf8Printable(problem));
    if (error) *error = problem;
    return false;
}

}  // namespace

// Makes none of the name or text checks the file exports make; exportProblem() gives that answer
// separately.
void KVProfileXMLCodec::exportProfileFavourite(const KVProfilev2& profile, pugi::xml_node parent) const {
    writeConnection(parent, profile, ProxyInfoLayout::ExchangeFile);
}

// Builds the element in a throwaway document and keeps only the verdict. The file size limit is
// not part of it, since save() alone measures that.
QString KVProfileXMLCodec::exportProblem(const KVProfilev2& profile) const {
    pugi::xml_document scratch;
    return appendIfReadable(scratch, profile, ProxyInfoLayout::ProfilesFile);
}

// All or nothing: the first profile that cannot be read back ends the export before save(),
// leaving an existing file untouched. Operator profiles are skipped without an error.
bool KVProfileXMLCodec::exportProfiles(const std::vector<const KVProfilev2*>& profiles, const QString& path,
                                       QString* error) const {
    if (profiles.empty()) return refuse(error, QStringLiteral("no profiles to write to %1").arg(path));
    // Only user profiles count towards the limit because only they are written; exactly
    // kMaximumConnections is accepted.
    const auto userProfiles = std::count_if(profiles.begin(), profiles.end(),
                                            [](const KVProfilev2* p) { return p->isUserDefined(); });
    if (userProfiles > pn::profilexml::kMaximumConnections) {
        return refuse(error, QStringLiteral("more than %1 profiles cannot be written to %2")
                                 .arg(pn::profilexml::kMaximumConnections)
                                 .arg(path));
    }
    pugi::xml_document document;
    pugi::xml_node root = newDocument(document);
    root.append_attribute("export").set_value("connection");
    for (const KVProfilev2* profile : profiles) {
        if (profile->isUserDefined() &&
            !appendReadableConnection(root, *profile, ProxyInfoLayout::ProfilesFile, path, error)) {
            return false;
        }
    }
    return save(document, path, error);
}

// Takes an operator profile as well as a user one, since isUserDefined() is not asked. `zone`
// becomes the root's country attribute.
bool KVProfileXMLCodec::exportProfile(const KVProfilev2& profile, const QString& path, const QString& zone,
                                      QString* error) const {
    pugi::xml_document document;
    pugi::xml_node root = newDocument(document);
    root.append_attribute("country").set_value(xmlText(zone).c_str());
    root.append_attribute("export").set_value("connection");
    if (!appendReadableConnection(root, profile, ProxyInfoLayout::ExchangeFile, path, error)) return false;
    return save(document, path, error);
}
