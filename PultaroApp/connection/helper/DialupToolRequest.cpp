/*
 * Builds the typed dictionary that the helper tool takes from a loosely typed connection request,
 * and renders such a dictionary for the log. makeDialupToolRequest() settles the script names and
 * the password, copies the known keys, sets the values it decides itself, and last runs the tool's
 * text rules over the result. The first refusal ends the work with an empty dictionary and the
 * name of the key at fault. Keys of the connection request that are not known here are dropped.
 */
#include "PultaroApp/connection/helper/DialupToolRequest.h"

#include <QMetaType>
#include <QStringList>
#include <vector>

#include "PultaroApp/regional/profiles/ProfileText.h"
#include "platform/plist/QuotedName.h"
#include "sysconfig/DialupRequestRules.h"
#include "sysconfig/ModemScripts.h"
#include "sysconfig/ProxyProtocols.h"
#include "sysconfig/VantrelRequest.h"

namespace pn {

namespace toolrequest = sysconfig::toolrequest;

namespace {

enum class Kind { Text, Boolean, Integer };

// Holds a bare pointer to the key's text. The list made from these entries is kept for the whole
// run, so the texts must live as long.
struct CopiedKey {
    const char* key;
    Kind kind;
};

// The keys taken over as they are, with the type the tool takes each in;
// the proxies' keys are added from their table.
constexpr CopiedKey kCopiedKeys[] = {
    {toolrequest::kNameKey, Kind::Text},
    {toolrequest::kLoginKey, Kind::Text},
    {toolrequest::kLongAPNKey, Kind::Text},
    {toolrequest::kPrimaryDNSKey, Kind::Text},
    {toolrequest::kSecondaryDNSKey, Kind::Text},
    {toolrequest::kSearchDomainsKey, Kind::Text},
    {toolrequest::kBypassLocalAddressesKey, Kind::Text},
    {toolrequest::kAutomaticDNSKey, Kind::Boolean},
    {toolrequest::kUseProxyKey, Kind::Boolean},
    {toolrequest::kUseSameProxyConfigurationKey, Kind::Boolean},
    {toolrequest::kUseFTPPassiveModeKey, Kind::Boolean},
    {toolrequest::kUseBypassLocalAddressesKey, Kind::Boolean},
};

// The value in the tool's type, or nothing when it has another type.
std::optional<plist::Value> converted(const QVariant& value, Kind kind) {
    // Types must match; QVariant's own conversions are not used. The text "8080" for a proxy port
    // is refused, although QVariant could turn it into a number.
    switch (kind) {
        case Kind::Text:
            if (value.typeId() != QMetaType::QString) return std::nullopt;
            return plist::Value(value.toString().toStdString());
        case Kind::Boolean:
            if (value.typeId() != QMetaType::Bool) return std::nullopt;
            return plist::Value(value.toBool());
        case Kind::Integer:
            if (value.typeId() != QMetaType::Int && value.typeId() != QMetaType::UInt &&
                value.typeId() != QMetaType::LongLong) {
                return std::nullopt;
            }
            return plist::Value(static_cast<std::int64_t>(value.toLongLong()));
    }
    return std::nullopt;
}

// Each proxy protocol adds two keys, its address as text and its port as an integer, so a protocol
// added to the table is copied without a change here.
std::vector<CopiedKey> copiedKeys() {
    std::vector<CopiedKey> keys(std::begin(kCopiedKeys), std::end(kCopiedKeys));
    for (const sysconfig::ProxyProtocol& proxy : sysconfig::kProxyProtocols) {
        keys.push_back({proxy.addressKey, Kind::Text});
        keys.push_back({proxy.portKey, Kind::Integer});
    }
    return keys;
}

// A missing key and a value that is not text give the same answer, none; an empty text is still a
// text.
std::optional<QString> textOf(const QVariantMap& map, const char* key) {
    const auto found = map.find(QString::fromLatin1(key));
    if (found == map.end() || found->typeId() != QMetaType::QString) return std::nullopt;
    return found->toString();
}

// The file name at the end of a path ("" for a path that ends in "/").
QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// The first key whose value the tool would refuse by its rules for texts,
// so that nothing breaks out of the chat script, the daemon's options or the
// modem's AT line; none when all pass.
const char* unsafeValueKey(const plist::Dictionary& request) {
    const auto automatic = request.find(toolrequest::kAutomaticDNSKey);
    // Only a boolean true turns the server checks off. A missing key or a value of another type
    // counts as manual DNS, so the addresses are then checked.
    const bool manualDNS = automatic == request.end() || !automatic->second.asBoolean().value_or(false);
    for (const auto& [key, value] : request) {
        const toolrequest::DialupKey* spec = toolrequest::DialupKeyNamed(key);
        const std::string* text = value.asString();
        if (spec == nullptr || text == nullptr) continue;
        // With automatic DNS the tool never reads the server addresses.
        if (spec->kind == toolrequest::ValueKind::DNSServer && !manualDNS) continue;
        // The key returned comes from the rule, not from the request's own entry: refuse() clears
        // the request before it reads this pointer.
        if (toolrequest::DialupTextFault(spec->kind, *text) != toolrequest::TextFault::None) return spec->key.data();
    }
    return nullptr;
}

}  // namespace

bool isDialupScriptName(const QString& name) {
    return sysconfig::NetPrefIsRequestableModemScriptName(name.toStdString());
}

DialupToolRequest makeDialupToolRequest(const QVariantMap& connectionRequest, const QString& bsdPort,
                                        const std::optional<QString>& typedPassword) {
    DialupToolRequest made;
    auto refuse = [&made](const char* key) {
        made.request.clear();
        made.refusedKey = QString::fromLatin1(key);
        return made;
    };

    // The tool copies the script from its own folder: only the name travels.
    const std::optional<QString> scriptPath = textOf(connectionRequest, toolrequest::kOriginalModemScriptKey);
    // "/Scripts/Example" becomes "Example", and a bare name comes through whole. A missing path
    // becomes an empty name and goes through the same check. The installed script's name below is
    // not cut: it must pass the check as it stands.
    const QString originalScript = scriptPath ? fileNameOf(*scriptPath) : QString();
    if (!isDialupScriptName(originalScript)) return refuse(toolrequest::kOriginalModemScriptKey);
    const std::optional<QString> installedScript = textOf(connectionRequest, toolrequest::kModemScriptKey);
    if (!installedScript || !isDialupScriptName(*installedScript))
        return refuse(toolrequest::kModemScriptKey);

    // The PPP account takes the password in clear; the profile keeps it encoded.
    std::optional<QString> password = typedPassword;
    // A typed password wins, and the stored one is then not even looked at, so a damaged stored
    // password cannot refuse the request. With neither, the request goes out without a password
    // key.
    if (!password && connectionRequest.contains(QString::fromLatin1(toolrequest::kPasswordKey))) {
        const std::optional<QString> stored = textOf(connectionRequest, toolrequest::kPasswordKey);
        if (!stored) return refuse(toolrequest::kPasswordKey);
        password = pn::profiletext::decodedPassword(*stored);
        // Null, not empty, is the test: an empty password that is not null is passed on.
        if (password->isNull()) return refuse(toolrequest::kPasswordKey);
    }

    // Built on the first call and shared by later ones; the language makes this initialisation
    // safe between threads.
    static const std::vector<CopiedKey> keys = copiedKeys();
    for (const CopiedKey& copied : keys) {
        const auto found = connectionRequest.find(QString::fromLatin1(copied.key));
        // A missing key is simply left out, but one of the wrong type refuses the whole request.
        if (found == connectionRequest.end()) continue;
        std::optional<plist::Value> value = converted(*found, copied.kind);
        if (!value) return refuse(copied.key);
        made.request.insert_or_assign(copied.key, std::move(*value));
    }
    // The values from here on are set after the copying, so they replace a copied value under the
    // same key. The port comes from the argument, whatever the connection request says.
    made.request.insert_or_assign(toolrequest::kOriginalModemScriptKey,
                                  plist::Value(originalScript.toStdString()));
    made.request.insert_or_assign(toolrequest::kModemScriptKey, plist::Value(installedScript->toStdString()));
    if (password)
        made.request.insert_or_assign(toolrequest::kPasswordKey, plist::Value(password->toStdString()));
    made.request.insert_or_assign(toolrequest::kBSDPortKey, plist::Value(bsdPort.toStdString()));
    made.request.insert_or_assign(toolrequest::kForcePrimaryKey, plist::Value(true));
    // Runs last so that the password, the script names and the port are in the dictionary when the
    // rules go over it.
    if (const char* unsafe = unsafeValueKey(made.request)) return refuse(unsafe);
    return made;
}

QString dialupToolRequestLogText(const plist::Dictionary& request) {
    QStringList entries;
    for (const auto& [key, value] : request) {
        QString shown;
        // Must stay ahead of the text case: the password is a text too and would otherwise be
        // written out in clear.
        if (key == toolrequest::kPasswordKey) {
            shown = QStringLiteral("****");
        } else if (const std::string* text = value.asString()) {
            shown = QString::fromStdString(plist::quotedName(*text));
        } else if (auto flag = value.asBoolean()) {
            shown = *flag ? QStringLiteral("YES") : QStringLiteral("NO");
        } else if (auto number = value.asInteger()) {
            shown = QString::number(*number);
        }
        // Both texts go in with one arg() call: with two chained calls, a "%2" inside a key would
        // be taken for the placeholder. A value of a type not handled above shows nothing after
        // the equals sign.
        entries << QStringLiteral("%1 = %2").arg(QString::fromStdString(key), shown);
    }
    return QStringLiteral("{") + entries.join(QStringLiteral("; ")) + QStringLiteral("}");
}

}  // namespace pn
