#pragma once
// The tool's side of the helper stream (PrivExecProtocol.h): check the
// channel and the tool's privileges, read the request, run one command
// procedure, send its response, and answer a status that the tool's main
// turns into its exit status with PrivExecErrorToVantrelResult.

#include <cstdint>
#include <functional>

#include "platform/plist/PropertyList.h"
#include "sysconfig/PrivExecAuthority.h"

namespace sysconfig {

// Runs one request; may fill `response` (which starts empty). Its result
// travels back under kPrivExecErrorNumberKey unless the response already
// holds that key.
using PrivExecCommandProcedure =
    std::function<std::int32_t(const plist::Dictionary& request, plist::Dictionary& response)>;

// The tool's run. Refused with 5361 (exit status 1): any argument (also
// "--self-repair": the tool never repairs its own setuid bit; its installer
// puts it back, run through pkexec, see PrivExecInstall.h), descriptors that are not a
// connected UNIX stream socket, and - with `requireRoot` - an effective user
// id other than 0; run with an effective user id of 0, it first drops the
// caller's supplementary groups (PrivExecDropSupplementaryGroups), and is
// refused with 5361 when it can't. An authorization block other than the
// stand-in is refused with -60005. The request is read with the effective
// user and group ids of the caller; the procedure raises them when it must. The procedure runs only for
// a caller `authority` allows (PrivExecAuthorizeCaller); a refusal is the
// response's result (-60005, -60006 when the user dismissed the dialog).
std::int32_t PrivExecVantrelMain(int fdIn, int fdOut, const PrivExecCommandProcedure& procedure, int argc,
                                 const char* const* argv, bool requireRoot, PrivExecAuthority& authority);

// Reads the request frame, which must be the whole rest of the stream (-50
// when bytes follow it), calls the procedure, gives up root for good, and
// writes the response with its descriptors. Answers the transport status;
// nothing is written when the request can't be read.
std::int32_t ReadAndDispatchCommand(int fdIn, int fdOut, const PrivExecCommandProcedure& procedure);

}  // namespace sysconfig
