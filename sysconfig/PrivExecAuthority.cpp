/*
 * Turns the identity of the calling process and the authority's verdict into one status for the
 * tool. Every path other than a real user id of 0 or an Authorized verdict ends in a refusal with
 * a line on standard error.
 */
#include "sysconfig/PrivExecAuthority.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "sysconfig/PrivExecCaller.h"
#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/SysconfigStatus.h"

namespace sysconfig {

std::int32_t PrivExecAuthorizeCaller(int channel, PrivExecAuthority& authority) {
    if (::getuid() == 0) return kNoErr;
    PrivExecCaller caller;
    if (std::int32_t status = PrivExecIdentifyCaller(channel, caller); status != 0) {
        // The identification status is an errno value, so strerror can name it.
        std::fprintf(stderr, "Refused: the caller can't be identified (%s)\n", std::strerror(status));
        return kPrivExecAuthorizationDenied;
    }
    switch (authority.check(caller)) {
        case PrivExecVerdict::Authorized:
            return kNoErr;
        case PrivExecVerdict::Dismissed:
            std::fputs("Refused: the authorization was dismissed\n", stderr);
            return kPrivExecAuthorizationCanceled;
        case PrivExecVerdict::Denied:
            std::fputs("Refused: the caller is not authorized to change the network configuration\n", stderr);
            return kPrivExecAuthorizationDenied;
        case PrivExecVerdict::Unavailable:
            // Leaves the switch for the shared refusal below, where a value outside the
            // enumeration would end up too.
            break;
    }
    std::fputs("Refused: the authority could not be asked\n", stderr);
    return kPrivExecAuthorizationDenied;
}

}  // namespace sysconfig
