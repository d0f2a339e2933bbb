/*
 * Turns the dial-up services of the current set into the files the PPP daemon reads: options, chat
 * script and, where needed, resolver and secrets files. NetPrefApplyChanges loads the secrets, has
 * PppStageFiles render in memory and queue replacements and removals in a FileSwitch, and then
 * commits them together. PppRenderCurrentSet gives the rendering alone, without writing. A service
 * that can't be rendered doesn't stop the others; its status travels beside the result. The device
 * folder and link hooks are process-wide state, read at each rendering, so they have to be set
 * before it.
 */
#include "sysconfig/PppFiles.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include "platform/atomicfile/AtomicFile.h"
#include "platform/atomicfile/FileSwitch.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/PrefsPath.h"
#include "platform/netprefs/SecretStore.h"
#include "platform/netprefs/StoreSchema.h"
#include "sysconfig/ModemScripts.h"
#include "sysconfig/NetPrefPaths.h"
#include "sysconfig/PppPasswords.h"
#include "sysconfig/PppValues.h"
#include "sysconfig/ServiceInterface.h"
#include "sysconfig/SysconfigStatus.h"

namespace sysconfig {

using namespace netprefs::schema;

namespace {

// A local static is built on first use, so the folder can be set or read even while other static
// objects are being initialised.
std::string& deviceFolder() {
    static std::string folder = "/dev";
    return folder;
}

struct LinkHooks {
    std::string up;
    std::string down;
};

LinkHooks& linkHooks() {
    static LinkHooks hooks;
    return hooks;
}

// Marks the files this code owns: removeUnrendered deletes by this prefix. Files written under an
// older prefix would no longer be cleaned up after a change here.
constexpr const char* kFilePrefix = "pultaro-";
constexpr const char* kAccessPointPlaceholder = "\\T";
// The resolver reads no more than these.
constexpr std::size_t kMaxNameServers = 3;
constexpr std::size_t kMaxSearchDomains = 6;

const plist::Dictionary* entityOf(const plist::Dictionary& service, const char* name) {
    auto found = service.find(name);
    return found == service.end() ? nullptr : found->second.asDictionary();
}

const std::string* textOf(const plist::Dictionary* entity, const char* key) {
    if (entity == nullptr) return nullptr;
    auto found = entity->find(key);
    return found == entity->end() ? nullptr : found->second.asString();
}

std::optional<std::int64_t> integerOf(const plist::Dictionary* entity, const char* key) {
    if (entity == nullptr) return std::nullopt;
    auto found = entity->find(key);
    return found == entity->end() ? std::nullopt : found->second.asInteger();
}

// A missing entity or key counts as off; any integer other than 0 counts as on.
bool flagOf(const plist::Dictionary* entity, const char* key) {
    return integerOf(entity, key).value_or(0) != 0;
}

// An integer option only when it is within the range the daemon accepts.
void addBounded(std::string& options, const char* option, std::optional<std::int64_t> value, std::int64_t low,
                std::int64_t high) {
    // A value out of range leaves the option out, and the daemon's default holds, rather than
    // failing the service: an "lcp-echo-interval" of 0 is below 1 and writes nothing.
    if (value && *value >= low && *value <= high)
        options += std::string(option) + " " + std::to_string(*value) + "\n";
}

// The search resumes behind the inserted text, so a replacement that itself contains `what` is not
// replaced again. `what` must not be empty, because an empty text is found at every position and
// the loop would not end.
std::string replaceAll(std::string text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

struct Resolver {
    std::string text;  // empty when the entity names neither servers nor search domains
    bool namesServers = false;
};

// The resolver file of a DNS entity: its servers and search domains, each
// checked (empty search domains, which a request may hold, are left out).

std::int32_t renderResolver(const plist::Dictionary* dns, Resolver& resolver) {
    resolver = {};
    if (dns == nullptr) return kNoErr;
    std::string lines;
    if (auto servers = dns->find(kSCPropNetDNSServerAddresses); servers != dns->end()) {
        const plist::Array* list = servers->second.asArray();
        // A fourth server fails the service instead of being dropped, so the configuration never
        // silently differs from what the resolver uses.
        if (list == nullptr || list->size() > kMaxNameServers) return kParamErr;
        for (const auto& server : *list) {
            in_addr address{};
            const std::string* text = server.asString();
            // Only IPv4 in dotted form passes. The line is then written from the parsed address,
            // not from the stored text, so nothing but an address can reach the file.
            if (text == nullptr || ::inet_pton(AF_INET, text->c_str(), &address) != 1) return kParamErr;
            char canonical[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &address, canonical, sizeof canonical);
            lines += std::string("nameserver ") + canonical + "\n";
            resolver.namesServers = true;
        }
    }
    if (auto domains = dns->find(kSCPropNetDNSSearchDomains); domains != dns->end()) {
        const plist::Array* list = domains->second.asArray();
        if (list == nullptr) return kParamErr;
        std::string search;
        std::size_t count = 0;
        for (const auto& domain : *list) {
            const std::string* text = domain.asString();
            if (text == nullptr) return kParamErr;
            if (text->empty()) continue;
            // The count rises only for valid, non-empty domains: six domains with an empty one
            // among them pass, a seventh real one is refused.
            if (!PppIsValidDomainName(*text) || ++count > kMaxSearchDomains) return kParamErr;
            search += " " + *text;
        }
        // Each domain was added with a leading space, so "lan" and "home" give "search lan home".
        if (!search.empty()) lines += "search" + search + "\n";
    }
    if (!lines.empty())
        resolver.text = "# Written by the network configuration; replaced whenever it changes.\n" + lines;
    return kNoErr;
}

// Borrows the service and the secrets; both must be set and must outlive the call of
// renderService, which reads them without a null check.
struct Rendering {
    std::string serviceID;
    const plist::Dictionary* service = nullptr;
    const netprefs::SecretStore* secrets = nullptr;
    std::int32_t secretsStatus = 0;  // of reading `secrets`
};

// The service must name a modem script: the script's name is dereferenced below unchecked, and
// renderCurrentSet tests it with namesModemScript first. Each stored value is checked before it
// goes into a line, and `files` is added to only at the end, so a failing service leaves no
// partial set of files.
std::int32_t renderService(const Rendering& r, const std::string& root, std::vector<PppFile>& files) {
    const plist::Dictionary& service = *r.service;
    const plist::Dictionary* ppp = entityOf(service, kSCEntNetPPP);
    const plist::Dictionary* modem = entityOf(service, kSCEntNetModem);
    const plist::Dictionary* dns = entityOf(service, kSCEntNetDNS);

    const std::string device = PNInnermostBSDName(service);
    const std::string* login = textOf(ppp, kSCPropNetPPPAuthName);
    const std::string* apn = textOf(ppp, kSCPropNetPPPCommRemoteAddress);
    if (!PppIsValidFileID(r.serviceID) || !PppIsValidDeviceName(device)) return kParamErr;
    std::string password;
    if (ppp != nullptr) {
        if (std::int32_t status = PppPasswordOfEntity(*ppp, *r.secrets, r.secretsStatus, password);
            status != kNoErr) {
            return status;
        }
    }
    if ((login != nullptr && !PppIsValidAccountText(*login)) || !PppIsValidAccountText(password))
        return kParamErr;
    if (apn != nullptr && !PppIsValidAccessPointName(*apn)) return kParamErr;
    Resolver resolver;
    if (std::int32_t status = renderResolver(dns, resolver); status != kNoErr) return status;

    std::string chat;
    if (std::int32_t status =
            NetPrefReadModemScript(root, *textOf(modem, kSCPropNetModemConnectionScript), chat);
        status != 0) {
        return status;
    }
    if (chat.find('\0') != std::string::npos) return EINVAL;
    // Without an access point name the placeholder is deleted, not left for the modem to see. With
    // the name "internet", a script line holding "\T" in quotes gets "internet" in the same
    // quotes.
    chat = replaceAll(std::move(chat), kAccessPointPlaceholder, apn == nullptr ? "" : *apn);

    const PppFilePaths paths = PppPathsForService(root, r.serviceID);
    std::string options = "# Written by the network configuration; replaced whenever it changes.\n";
    // The daemon takes a bare device path and a bare number as its port and speed: folder "/dev"
    // and device "ttyUSB0" give "/dev/ttyUSB0".
    options += PppDeviceFolder() + "/" + device + "\n";
    options += std::to_string(kPppSerialSpeed) + "\n";
    // "noauth" doesn't ask the network to prove its identity to us, and "noipdefault" keeps the
    // daemon from proposing an address derived from the host name, so the network assigns one.
    options += "noauth\nnoipdefault\n";
    // Two layers of quoting: the single quotes are for the shell the daemon runs this command
    // through, PppQuote is for the daemon's own reading of the options file.
    options += "connect " + PppQuote(std::string(kPppChatProgram) + " -v -f '" + paths.chat + "'") + "\n";
    // With a password, the login goes beside it in the secrets file: one file
    // replaced at once, so the daemon never reads one request's login with
    // another's password.
    const std::string user =
        login != nullptr && !login->empty() ? "user " + PppQuote(*login) + "\n" : std::string();
    if (password.empty()) options += user;
    else options += "file " + PppQuote(paths.secrets) + "\n";
    // Servers configured by hand (in the resolver file) replace those the
    // network offers.
    if (!resolver.namesServers) options += "usepeerdns\n";
    // No "defaultroute": the daemon would add one only when the system has
    // none, whatever the priority says. The up hook adds the link's own, at
    // a metric below or above the other links' as the priority asks.
    options += "ipparam " + r.serviceID + "\n";
    // Both hooks or neither: a route added when the link comes up needs its counterpart when it
    // goes down.
    if (!linkHooks().up.empty() && !linkHooks().down.empty()) {
        options += "ip-up-script " + PppQuote(linkHooks().up) + "\n";
        options += "ip-down-script " + PppQuote(linkHooks().down) + "\n";
    }
    // The flag governs both echo options; stored numbers are ignored while it is off.
    if (flagOf(ppp, kSCPropNetPPPLCPEchoEnabled)) {
        addBounded(options, "lcp-echo-interval", integerOf(ppp, kSCPropNetPPPLCPEchoInterval), 1, 3600);
        addBounded(options, "lcp-echo-failure", integerOf(ppp, kSCPropNetPPPLCPEchoFailure), 1, 100);
    }
    if (flagOf(ppp, kSCPropNetPPPDisconnectOnIdle)) {
        addBounded(options, "idle", integerOf(ppp, kSCPropNetPPPDisconnectOnIdleTimer), 1, 86400);
    }
    // Inverted sense: the option turns compression off, so an entity without the key, or no PPP
    // entity at all, gives "novj".
    if (!flagOf(ppp, kSCPropNetPPPIPCPCompressionVJ)) options += "novj\n";
    if (flagOf(ppp, kSCPropNetPPPVerboseLogging)) options += "debug\n";
    options += "logfile " + PppQuote(PppLogPath(root)) + "\n";

    files.push_back({paths.options, std::move(options), 0644});
    files.push_back({paths.chat, std::move(chat), 0644});
    if (!resolver.text.empty()) files.push_back({paths.resolver, std::move(resolver.text), 0644});
    // No secrets file is made without a password. One left from an earlier configuration is then
    // not among the rendered files, and PppStageFiles queues its removal.
    if (!password.empty()) {
        files.push_back(
            {paths.secrets,
             "# The account; readable by its owner only.\n" + user + "password " + PppQuote(password) + "\n",
             0600});
    }
    return kNoErr;
}

// An active PPP service over a serial device (not PPPoE).
bool isDialupService(const plist::Dictionary& service) {
    // Being marked inactive is a matter of the key's presence; its value is not looked at. The
    // mark counts on the service and, below, on its PPP entity.
    if (!PNIsPPPService(service) || service.count(kSCResvInactive) != 0) return false;
    if (PNInnermostInterfaceType(service) == kSCNetworkInterfaceTypeEthernet) return false;  // PPPoE
    const plist::Dictionary* ppp = entityOf(service, kSCEntNetPPP);
    return ppp == nullptr || ppp->count(kSCResvInactive) == 0;
}

bool namesModemScript(const plist::Dictionary& service) {
    const std::string* script = textOf(entityOf(service, kSCEntNetModem), kSCPropNetModemConnectionScript);
    return script != nullptr && !script->empty();
}

// Removes, in `change`, every file of ours in `folder` that is not rendered
// again; 0, or the errno of listing the folder.
int removeUnrendered(const std::string& folder, const std::set<std::string>& keep,
                     atomicfile::FileSwitch& change) {
    DIR* dir = ::opendir(folder.c_str());
    // A folder that doesn't exist holds nothing to remove, so that is a success.
    if (dir == nullptr) return errno == ENOENT ? 0 : errno;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!name.starts_with(kFilePrefix)) continue;
        // Full paths are compared as text, so `folder` must be spelled as PppPathsForService
        // spells it. The removal is only queued; the file stays until the switch is committed.
        if (keep.count(folder + "/" + name) == 0) change.remove(folder + "/" + name);
    }
    ::closedir(dir);
    return 0;
}

// Renders each service that can be dialled and returns the first failure, while `files` holds the
// complete files of the services that succeeded. A configuration with no current set or no
// services is not an error and gives no files. A caller must therefore look at both the status and
// `files`.
std::int32_t renderCurrentSet(const plist::Value& prefs, const std::string& root,
                              const netprefs::SecretStore& secrets, std::int32_t secretsStatus,
                              std::vector<PppFile>& files) {
    files.clear();
    if (!PppIsSafePath(root) || !PppIsSafePath(PppDeviceFolder())) return kParamErr;
    std::string setPath;
    if (NetPrefSetPath(prefs, "", setPath) != kNoErr) return kNoErr;  // no current set, nothing to dial
    const plist::Dictionary* links = nullptr;
    if (netprefs::pathGetValue(prefs, NetPrefServicesPathOfSet(setPath), links) != 0) return kNoErr;

    std::int32_t result = kNoErr;
    for (const auto& [serviceID, link] : *links) {
        std::string path;
        const plist::Dictionary* service = nullptr;
        // The empty set id stands for the current set, as in the lookup above. A link that leads
        // to no service is passed over without an error.
        if (NetPrefResolvedServicePath(prefs, "", serviceID, path) != kNoErr ||
            netprefs::pathGetValue(prefs, path, service) != 0 || !isDialupService(*service)) {
            continue;
        }
        if (!namesModemScript(*service)) {
            // Not a failure of the whole configuration, which may rightly hold
            // a modem service nobody has set up (a new set's, when no script
            // is installed), but nothing can dial it.
            std::fprintf(stderr, "ERROR: PPP service %s names no modem script and can't be dialled\n",
                         PppIsValidFileID(serviceID) ? serviceID.c_str() : "(unnamed)");
            continue;
        }
        std::vector<PppFile> made;
        const Rendering r{serviceID, service, &secrets, secretsStatus};
        const std::int32_t status = renderService(r, root, made);
        if (status == kNoErr) {
            files.insert(files.end(), made.begin(), made.end());
        } else if (result == kNoErr) {
            // Only the first failure is kept; later ones don't overwrite it.
            result = status;
        }
    }
    return result;
}

}  // namespace

// Takes effect at the next rendering; options files already written keep the old folder until they
// are replaced.
void PppSetDeviceFolder(std::string folder) { deviceFolder() = std::move(folder); }

std::string PppDeviceFolder() { return deviceFolder(); }

void PppSetLinkHooks(std::string up, std::string down) {
    // One unusable path drops both, because a lone hook is not written to the options anyway.
    if (!PppIsSafePath(up) || !PppIsSafePath(down)) up.clear(), down.clear();
    linkHooks() = {std::move(up), std::move(down)};
}

// The options go into the peers folder and the others one level above it: root "/r" and id "A1"
// give "/r/ppp/peers/pultaro-A1" and "/r/ppp/pultaro-A1.chat". A new folder here must also be
// added to the two lists in PppStageFiles, which creates folders and clears out old files.
PppFilePaths PppPathsForService(const std::string& root, const std::string& serviceID) {
    const std::string base = std::string(kFilePrefix) + serviceID;
    return {root + "/ppp/peers/" + base, root + "/ppp/" + base + ".chat", root + "/ppp/" + base + ".secrets",
            root + "/ppp/" + base + ".resolv"};
}

std::string PppLogPath(const std::string& root) { return root + "/log/ppp.log"; }

std::int32_t PppRenderCurrentSet(const plist::Value& prefs, const std::string& root,
                                 std::vector<PppFile>& files) {
    netprefs::SecretStore secrets(root);
    // The secrets are not loaded from a root that fails the path check; rendering then refuses the
    // same root.
    const std::int32_t secretsStatus = PppIsSafePath(root) ? secrets.load() : kParamErr;
    return renderCurrentSet(prefs, root, secrets, secretsStatus, files);
}

// Queues the changes in `change` and leaves the commit to the caller. The return value tells
// whether staging itself worked, and `notRendered` whether a service had to be left out; the
// caller may still commit when only the latter is set.
std::int32_t PppStageFiles(const plist::Value& prefs, const std::string& root,
                           const netprefs::SecretStore& secrets, std::int32_t secretsStatus,
                           atomicfile::FileSwitch& change, std::int32_t& notRendered) {
    notRendered = kNoErr;
    if (!PppIsSafePath(root)) return kParamErr;
    std::vector<PppFile> files;
    notRendered = renderCurrentSet(prefs, root, secrets, secretsStatus, files);
    for (const auto& folder : {root + "/ppp/peers", root + "/log"}) {
        if (int error = atomicfile::makeFolders(folder); error != 0) return error;
    }
    // Temporaries that single-file writers killed in mid-write left: those
    // of the files only their owner reads (the passwords) first.
    for (const bool privateOnes : {true, false}) {
        for (const auto& file : files) {
            // The mask 077 covers the rights of group and others: 0600 & 077 is 0, a private file,
            // while 0644 & 077 is 044 and waits for the second pass.
            if (((file.mode & 077) == 0) == privateOnes) atomicfile::removeLeftoverTemporaries(file.path);
        }
    }
    std::set<std::string> rendered;
    for (auto& file : files) {
        if (!change.replace(file.path, std::move(file.content), file.mode)) return kParamErr;
        rendered.insert(file.path);
    }
    // Has to follow the loop above: with `rendered` incomplete, files just queued for replacement
    // would be queued for removal too. A service that failed to render is not in the set either,
    // so its old files go.
    for (const auto& folder : {root + "/ppp/peers", root + "/ppp"}) {
        if (int error = removeUnrendered(folder, rendered, change); error != 0) return error;
    }
    return kNoErr;
}

// The returns before the commit leave the configuration files unswitched. Passwords and service
// files go into the same FileSwitch, so a password and the options that refer to it change
// together.
std::int32_t NetPrefApplyChanges(const plist::Value& prefs, const std::string& root) {
    if (!PppIsSafePath(root)) return kParamErr;
    netprefs::SecretStore secrets(root);
    const std::int32_t secretsStatus = secrets.load();
    atomicfile::FileSwitch change(root);
    // Only secrets that were loaded are pruned and staged. After a failed load the rendering still
    // goes on, and the status is handed to it for the services that need a password.
    if (secretsStatus == netprefs::kOK) {
        PppRemoveUnreferencedPasswords(prefs, secrets);
        if (secrets.hasChanges()) {
            if (std::int32_t status = secrets.stage(change); status != netprefs::kOK) return status;
        }
    }
    std::int32_t notRendered = kNoErr;
    if (std::int32_t status = PppStageFiles(prefs, root, secrets, secretsStatus, change, notRendered);
        status != kNoErr) {
        return status;
    }
    if (const auto switched = change.commit(); !switched) return switched.error;
    // Reached after the commit, so an error here doesn't mean nothing was written. A service that
    // couldn't be rendered is reported ahead of secrets that couldn't be read.
    return notRendered != kNoErr ? notRendered : secretsStatus;
}

}  // namespace sysconfig
