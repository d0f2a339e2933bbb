// The PPP daemon's hook for a dial-up link's IPv4 coming up or going down
// (built once for each, PN_VANTREL_LINK_UP set or not): the daemon runs it as
// root with "<interface> <device> <speed> <local> <remote> <ipparam>" and
// the servers the peer offered in DNS1 and DNS2. The installed copy does
// nothing for anyone but root; it is not setuid.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sysconfig/VantrelRequest.h"
#include "vantrel/BuiltLinkSetup.h"
#include "vantrel/RequestValidator.h"

#ifndef PN_VANTREL_PRIVILEGED
#define PN_VANTREL_PRIVILEGED 1
#endif
#ifndef PN_VANTREL_LINK_UP
#error "PN_VANTREL_LINK_UP must say whether this is the up hook (1) or the down hook (0)"
#endif

namespace {

using namespace sysconfig::toolrequest;

constexpr int kDaemonArguments = 7;

}  // namespace

int main(int argc, char** argv) {
    if (PN_VANTREL_PRIVILEGED && (::getuid() != 0 || ::geteuid() != 0)) {
        std::fputs("ERROR: the link hook is the PPP daemon's, run as root\n", stderr);
        return 1;
    }
    if (argc != kDaemonArguments) {
        std::fputs("ERROR: the link hook takes the PPP daemon's six arguments\n", stderr);
        return 1;
    }
    plist::Dictionary event{{kPppInterfaceKey, plist::Value(argv[1])}, {kServiceIDKey, plist::Value(argv[6])}};
    for (const char* key : {kPeerDNS1Key, kPeerDNS2Key}) {
        const char* value = std::getenv(key);
        if (value != nullptr && *value != '\0') event.insert_or_assign(key, plist::Value(value));
    }
    if (const vantrel::RequestCheck check = vantrel::VantrelValidateLinkEvent(event); !check) {
        std::fprintf(stderr, "ERROR: link event %s\n", vantrel::RequestRefusalText(check).c_str());
        return 1;
    }
    const std::string& interfaceName = *event.at(kPppInterfaceKey).asString();
    const std::string& serviceID = *event.at(kServiceIDKey).asString();
    const vantrel::LinkSetupConfig config = vantrel::builtLinkSetup();
    const std::int32_t status = PN_VANTREL_LINK_UP
                                    ? vantrel::VantrelLinkUp(config, serviceID, interfaceName, vantrel::VantrelPeerServers(event))
                                    : vantrel::VantrelLinkDown(config, serviceID);
    if (status != 0) std::fprintf(stderr, "ERROR: link %s of %s: %d\n", interfaceName.c_str(), serviceID.c_str(), status);
    return status == 0 ? 0 : 1;
}
