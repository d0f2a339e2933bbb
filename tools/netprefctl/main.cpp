// netprefctl: prints the network-preferences store, for people and tests.
//   netprefctl [--root DIR] show   sets, their services in order, and what each dials
//   netprefctl [--root DIR] dump   the store as its XML property list; a password
//                                  an older store still holds in place of its
//                                  reference is replaced by "(hidden)"
// Reads without locking (the store is replaced atomically), never reads the
// secret store, and never prints a password.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/PrefsPath.h"
#include "platform/netprefs/Store.h"
#include "platform/netprefs/StoreSchema.h"
#include "platform/netprefs/SystemRoot.h"
#include "sysconfig/NetPrefPaths.h"
#include "sysconfig/PNDialup.h"
#include "sysconfig/ServiceInterface.h"

namespace {

using namespace netprefs::schema;

std::string text(const plist::Value* value) {
    return value != nullptr && value->isString() ? *value->asString() : std::string();
}

std::string entityText(const plist::Dictionary& service, const char* entity, const char* key) {
    auto found = service.find(entity);
    return found == service.end() ? std::string() : text(found->second.find(key));
}

void showService(const netprefs::Store& store, const std::string& setID, const std::string& serviceID) {
    std::string path;
    const plist::Dictionary* service = nullptr;
    if (sysconfig::NetPrefResolvedServicePath(store.content(), setID, serviceID, path) != 0 ||
        netprefs::pathGetValue(store.content(), path, service) != 0) {
        std::printf("  service %s: missing\n", serviceID.c_str());
        return;
    }
    auto name = service->find(kSCPropUserDefinedName);
    std::printf("  service %s \"%s\": %s on %s (%s)%s\n", serviceID.c_str(),
                name == service->end() ? "" : text(&name->second).c_str(),
                entityText(*service, kSCEntNetInterface, kSCPropNetInterfaceType).c_str(),
                sysconfig::PNInnermostBSDName(*service).c_str(),
                sysconfig::PNInnermostInterfaceType(*service).c_str(),
                service->count(kSCResvInactive) != 0 ? " inactive" : "");
    if (sysconfig::PNIsPPPService(*service)) {
        std::printf("    access point: %s\n",
                    entityText(*service, kSCEntNetPPP, kSCPropNetPPPCommRemoteAddress).c_str());
        std::printf("    account: %s\n", entityText(*service, kSCEntNetPPP, kSCPropNetPPPAuthName).c_str());
        std::printf("    script: %s\n",
                    entityText(*service, kSCEntNetModem, kSCPropNetModemConnectionScript).c_str());
    }
}

int show(const netprefs::Store& store) {
    const plist::Value* sets = store.content().find(kSCPrefSets);
    const plist::Dictionary* setsDict = sets == nullptr ? nullptr : sets->asDictionary();
    const std::string current = sysconfig::PNCopyCurrentSet(store).value_or("");
    std::printf("store: %s\ncurrent set: %s\n", store.filePath().c_str(),
                current.empty() ? "(none)" : current.c_str());
    if (setsDict == nullptr) return 0;
    for (const auto& [setID, set] : *setsDict) {
        std::printf("set %s \"%s\"%s\n", setID.c_str(), text(set.find(kSCPropUserDefinedName)).c_str(),
                    setID == current ? " (current)" : "");
        std::string setPath;
        plist::Array order;
        if (sysconfig::NetPrefSetPath(store.content(), setID, setPath) == 0) {
            sysconfig::NetPrefReadServiceOrder(store.content(), setPath, order);
        }
        for (const auto& id : order) {
            if (id.isString()) showService(store, setID, *id.asString());
        }
    }
    return 0;
}

// The content with every PPP password held in the store itself replaced, so
// that a dump can be passed on without the account's secret. A reference to
// the secret store is no secret and is kept.
plist::Value withoutPasswords(plist::Value content) {
    plist::Value* services = content.find(kSCPrefNetworkServices);
    plist::Dictionary* byID = services == nullptr ? nullptr : services->asDictionary();
    if (byID == nullptr) return content;
    for (auto& [id, service] : *byID) {
        plist::Value* ppp = service.find(kSCEntNetPPP);
        if (ppp == nullptr || ppp->find(kSCPropNetPPPAuthPassword) == nullptr) continue;
        const plist::Value* encryption = ppp->find(kSCPropNetPPPAuthPasswordEncryption);
        if (encryption == nullptr || encryption->asString() == nullptr ||
            *encryption->asString() != kSCValNetPPPAuthPasswordEncryptionKeychain) {
            ppp->set(kSCPropNetPPPAuthPassword, plist::Value("(hidden)"));
        }
    }
    return content;
}

int usage() {
    std::fputs("usage: netprefctl [--root DIR] show|dump\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = netprefs::systemRoot();
    std::string command;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) {
            root = argv[++i];
        } else if (command.empty()) {
            command = argv[i];
        } else {
            return usage();
        }
    }
    if (command != "show" && command != "dump") return usage();
    netprefs::Store store(root, "netprefctl");
    if (std::int32_t status = store.load(); status != netprefs::kOK) {
        std::fprintf(stderr, "netprefctl: %s (%d): %s\n", netprefs::statusText(status), status,
                     store.lastError().c_str());
        return 1;
    }
    if (command == "dump") {
        std::fputs(plist::writeXml(withoutPasswords(store.content())).c_str(), stdout);
        return 0;
    }
    return show(store);
}
