#include "sysconfig/PppFiles.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "platform/atomicfile/AtomicFile.h"
#include "platform/netprefs/PrefsPath.h"
#include "platform/netprefs/StoreSchema.h"
#include "sysconfig/ModemScripts.h"
#include "sysconfig/NetPrefConversions.h"
#include "sysconfig/NetPrefPaths.h"
#include "sysconfig/PppValues.h"
#include "sysconfig/ServiceInterface.h"
#include "sysconfig/SysconfigStatus.h"

namespace sysconfig {

using namespace netprefs::schema;

namespace {

constexpr const char* kFilePrefix = "pultaro-";
constexpr const char* kAccessPointPlaceholder = "\\T";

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

bool flagOf(const plist::Dictionary* entity, const char* key) {
    return integerOf(entity, key).value_or(0) != 0;
}

// An integer option only when it is within the range the daemon accepts.
void addBounded(std::string& options, const char* option, std::optional<std::int64_t> value, std::int64_t low,
                std::int64_t high) {
    if (value && *value >= low && *value <= high)
        options += std::string(option) + " " + std::to_string(*value) + "\n";
}

std::string replaceAll(std::string text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

struct Rendering {
    std::string serviceID;
    const plist::Dictionary* service = nullptr;
    bool first = false;  // first in the set's service order
};

std::int32_t renderService(const Rendering& r, const std::string& root, std::vector<PppFile>& files) {
    const plist::Dictionary& service = *r.service;
    const plist::Dictionary* ppp = entityOf(service, kSCEntNetPPP);
    const plist::Dictionary* modem = entityOf(service, kSCEntNetModem);
    const plist::Dictionary* dns = entityOf(service, kSCEntNetDNS);
    const plist::Dictionary* ipv4 = entityOf(service, kSCEntNetIPv4);

    const std::string device = PNInnermostBSDName(service);
    const std::string* login = textOf(ppp, kSCPropNetPPPAuthName);
    const std::string* apn = textOf(ppp, kSCPropNetPPPCommRemoteAddress);
    std::string password;
    if (ppp != nullptr) {
        auto stored = ppp->find(kSCPropNetPPPAuthPassword);
        if (stored != ppp->end()) {
            if (const plist::Data* data = stored->second.asData()) {
                if (NetPrefUtilDecodePPPPassword(*data, password) != kNoErr) return kParamErr;
            } else if (const std::string* text = stored->second.asString()) {
                password = *text;
            }
        }
    }
    if (!PppIsValidFileID(r.serviceID) || !PppIsValidDeviceName(device)) return kParamErr;
    if ((login != nullptr && !PppIsValidAccountText(*login)) || !PppIsValidAccountText(password))
        return kParamErr;
    if (apn != nullptr && !PppIsValidAccessPointName(*apn)) return kParamErr;

    std::string chat;
    if (std::int32_t status =
            NetPrefReadModemScript(root, *textOf(modem, kSCPropNetModemConnectionScript), chat);
        status != 0) {
        return status;
    }
    if (chat.find('\0') != std::string::npos) return EINVAL;
    chat = replaceAll(std::move(chat), kAccessPointPlaceholder, apn == nullptr ? "" : *apn);

    const PppFilePaths paths = PppPathsForService(root, r.serviceID);
    std::string options = "# Written by the network configuration; replaced whenever it changes.\n";
    options += "/dev/" + device + "\n";
    options += std::to_string(kPppSerialSpeed) + "\n";
    options += "noauth\nnoipdefault\n";
    options += "connect " + PppQuote(std::string(kPppChatProgram) + " -v -f '" + paths.chat + "'") + "\n";
    if (login != nullptr && !login->empty()) options += "user " + PppQuote(*login) + "\n";
    if (!password.empty()) options += "file " + PppQuote(paths.secrets) + "\n";
    // Servers configured by hand replace those the network offers.
    const plist::Value* servers = nullptr;
    if (dns != nullptr) {
        auto found = dns->find(kSCPropNetDNSServerAddresses);
        if (found != dns->end()) servers = &found->second;
    }
    const bool staticDNS = servers != nullptr && servers->isArray() && !servers->asArray()->empty();
    if (!staticDNS) options += "usepeerdns\n";
    // The service first in the order is the primary one and takes the route.
    if (r.first || integerOf(ipv4, kSCPropNetOverridePrimary).value_or(0) == 1) options += "defaultroute\n";
    if (flagOf(ppp, kSCPropNetPPPLCPEchoEnabled)) {
        addBounded(options, "lcp-echo-interval", integerOf(ppp, kSCPropNetPPPLCPEchoInterval), 1, 3600);
        addBounded(options, "lcp-echo-failure", integerOf(ppp, kSCPropNetPPPLCPEchoFailure), 1, 100);
    }
    if (flagOf(ppp, kSCPropNetPPPDisconnectOnIdle)) {
        addBounded(options, "idle", integerOf(ppp, kSCPropNetPPPDisconnectOnIdleTimer), 1, 86400);
    }
    if (!flagOf(ppp, kSCPropNetPPPIPCPCompressionVJ)) options += "novj\n";
    if (flagOf(ppp, kSCPropNetPPPVerboseLogging)) options += "debug\n";
    options += "logfile " + PppQuote(PppLogPath(root)) + "\n";

    files.push_back({paths.options, std::move(options), 0644});
    files.push_back({paths.chat, std::move(chat), 0644});
    if (!password.empty()) {
        files.push_back(
            {paths.secrets,
             "# The account's password; readable by its owner only.\npassword " + PppQuote(password) + "\n",
             0600});
    }
    return kNoErr;
}

bool isDialupService(const plist::Dictionary& service) {
    if (!PNIsPPPService(service) || service.count(kSCResvInactive) != 0) return false;
    if (PNInnermostInterfaceType(service) == kSCNetworkInterfaceTypeEthernet) return false;  // PPPoE
    const plist::Dictionary* ppp = entityOf(service, kSCEntNetPPP);
    if (ppp != nullptr && ppp->count(kSCResvInactive) != 0) return false;
    const std::string* script = textOf(entityOf(service, kSCEntNetModem), kSCPropNetModemConnectionScript);
    return script != nullptr && !script->empty();
}

void removeUnrendered(const std::string& folder, const std::set<std::string>& keep) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!name.starts_with(kFilePrefix)) continue;
        if (keep.count(folder + "/" + name) == 0) ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace

PppFilePaths PppPathsForService(const std::string& root, const std::string& serviceID) {
    const std::string base = std::string(kFilePrefix) + serviceID;
    return {root + "/ppp/peers/" + base, root + "/ppp/" + base + ".chat", root + "/ppp/" + base + ".secrets"};
}

std::string PppLogPath(const std::string& root) { return root + "/log/ppp.log"; }

std::int32_t PppRenderCurrentSet(const plist::Value& prefs, const std::string& root,
                                 std::vector<PppFile>& files) {
    files.clear();
    if (!PppIsSafePath(root)) return kParamErr;
    std::string setPath;
    if (NetPrefSetPath(prefs, "", setPath) != kNoErr) return kNoErr;  // no current set, nothing to dial
    const plist::Dictionary* links = nullptr;
    if (netprefs::pathGetValue(prefs, NetPrefServicesPathOfSet(setPath), links) != 0) return kNoErr;
    plist::Array order;
    NetPrefReadServiceOrder(prefs, setPath, order);
    const std::string* firstID = order.empty() ? nullptr : order.front().asString();

    std::int32_t result = kNoErr;
    for (const auto& [serviceID, link] : *links) {
        std::string path;
        const plist::Dictionary* service = nullptr;
        if (NetPrefResolvedServicePath(prefs, "", serviceID, path) != kNoErr ||
            netprefs::pathGetValue(prefs, path, service) != 0 || !isDialupService(*service)) {
            continue;
        }
        std::vector<PppFile> made;
        const Rendering r{serviceID, service, firstID != nullptr && *firstID == serviceID};
        const std::int32_t status = renderService(r, root, made);
        if (status == kNoErr) {
            files.insert(files.end(), made.begin(), made.end());
        } else if (result == kNoErr) {
            result = status;
        }
    }
    return result;
}

std::int32_t NetPrefApplyChanges(const plist::Value& prefs, const std::string& root) {
    if (!PppIsSafePath(root)) return kParamErr;
    std::vector<PppFile> files;
    std::int32_t result = PppRenderCurrentSet(prefs, root, files);
    for (const auto& folder : {root + "/ppp/peers", root + "/log"}) {
        if (int error = atomicfile::makeFolders(folder); error != 0) return error;
    }
    std::set<std::string> written;
    for (const auto& file : files) {
        if (int error = atomicfile::replaceFile(file.path, file.content, file.mode).error; error != 0) {
            if (result == kNoErr) result = error;
            continue;
        }
        written.insert(file.path);
    }
    removeUnrendered(root + "/ppp/peers", written);
    removeUnrendered(root + "/ppp", written);
    return result;
}

}  // namespace sysconfig
