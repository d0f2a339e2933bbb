/*
 * Checks how the tool was started, lowers its effective ids to the caller's, reads the
 * authorization block and hands the rest of the stream to ReadAndDispatchCommand. The check of the
 * caller is wrapped around the command procedure, so control goes from the request frame to the
 * authority, then to the procedure, then to the response. Root is given up for good between the
 * procedure and the first byte of the response.
 */
#include "sysconfig/PrivExecTool.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "sysconfig/PrivExecFrames.h"
#include "sysconfig/PrivExecHygiene.h"
#include "sysconfig/PrivExecPrivileges.h"
#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/UnixIO.h"

namespace sysconfig {

std::int32_t PrivExecVantrelMain(int fdIn, int fdOut, const PrivExecCommandProcedure& procedure, int argc,
                                 const char* const* argv, bool requireRoot, PrivExecAuthority& authority) {
    // argv[0] is the program's own name, so a count of 1 means no arguments.
    if (argc != 1) {
        if (argc == 2 && argv != nullptr && argv[1] != nullptr &&
            std::strcmp(argv[1], "--self-repair") == 0) {
            std::fputs("The tool does not repair itself; its installer does, through pkexec\n", stderr);
        } else {
            std::fputs("The tool takes no arguments\n", stderr);
        }
        return kToolExitStatus1Err;
    }
    if (std::int32_t status = PrivExecCheckRequestChannel(fdIn, fdOut); status != 0) {
        std::fputs("Standard input and output must be a connected UNIX stream socket\n", stderr);
        return kToolExitStatus1Err;
    }
    if (requireRoot && ::geteuid() != 0) {
        std::fputs("The tool is not installed setuid root\n", stderr);
        return kToolExitStatus1Err;
    }
    // Before anything is read or made: the caller's supplementary groups
    // would reach what the caller's own group may not.
    if (::geteuid() == 0 && PrivExecDropSupplementaryGroups() != 0) {
        std::fputs("The tool could not drop its caller's supplementary groups\n", stderr);
        return kToolExitStatus1Err;
    }
    // The saved user id stays 0 in a setuid-root run, which is what lets the procedure raise the
    // effective ids again.
    if (std::int32_t status = PrivExecTemporarilySetNonPrivilegedEUID(); status != 0) return status;

    PrivExecAuthorization authorization{};
    if (std::int32_t status = UnixIORead(fdIn, authorization.data(), authorization.size()); status != 0) {
        return status;
    }
    if (authorization != kPrivExecAuthorizationStandIn) {
        std::fputs("Unexpected authorization block\n", stderr);
        return kPrivExecAuthorizationDenied;
    }
    // Asked once the request is in, so that a refusal travels as its answer.
    const PrivExecCommandProcedure authorized = [&](const plist::Dictionary& request,
                                                    plist::Dictionary& response) {
        // A refusal returned here becomes the procedure's result, so it reaches the client in the
        // response while the exit status can still be 0.
        if (std::int32_t status = PrivExecAuthorizeCaller(fdIn, authority); status != kNoErr) return status;
        return procedure(request, response);
    };
    return ReadAndDispatchCommand(fdIn, fdOut, authorized);
}

std::int32_t ReadAndDispatchCommand(int fdIn, int fdOut, const PrivExecCommandProcedure& procedure) {
    plist::Dictionary request;
    std::int32_t status = CopyRequestDictionaryFromDescriptor(fdIn, request);
    if (status != kNoErr) {
        std::fputs("Failed to copy the parameters\n", stderr);
        return status;
    }

    plist::Dictionary response;
    const std::int32_t result = procedure(request, response);
    // If root can't be given up, nothing is written, and the descriptors the procedure put into
    // the response are closed here.
    if (std::int32_t dropped = PrivExecPermanentlySetNonPrivilegedEUID(); dropped != 0) {
        PrivExecCloseDescriptorArray(response);
        return dropped;
    }

    // A procedure that returns 5 and sets no error number sends 5; one that set the key itself
    // keeps its own value.
    if (response.find(kPrivExecErrorNumberKey) == response.end()) {
        response.insert_or_assign(kPrivExecErrorNumberKey, plist::Value(static_cast<std::int64_t>(result)));
    }
    status = WriteDictionaryAndDescriptors(response, fdOut);
    PrivExecCloseDescriptorArray(response);
    return status;
}

}  // namespace sysconfig
