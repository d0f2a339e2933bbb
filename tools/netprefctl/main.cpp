// netprefctl: prints the network-preferences store, for people and tests.
//   netprefctl [--root DIR] show   sets, their services in order, and what each dials;
//                                  the machine's cables and Wi-Fi without a service
//   netprefctl [--root DIR] dump   the store as its XML property list; a password
//                                  an older store still holds in place of its
//                                  reference is replaced by "(hidden)"
// Reads without locking (the store is replaced atomically), never reads the
// secret store, and never prints a password.

#include <cstdio>
#include <cstring>
#include <string>

#include "StoreReport.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/Store.h"
#include "platform/netprefs/StoreSchema.h"
#include "platform/netprefs/SystemRoot.h"

namespace {

using namespace netprefs::schema;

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
    netprefctl::showStore(store, *sysconfig::NetPrefGetHardwarePorts(), stdout);
    return 0;
}
