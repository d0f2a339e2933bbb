#pragma once
// The application's side of a privileged run: start the helper tool on one
// end of a socket pair, hand it one request and read its response
// (PrivExecProtocol.h). The calling thread blocks until the tool has exited,
// or until the run's patience is over: then the tool is killed and reaped.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/plist/PropertyList.h"

namespace sysconfig {

// How long a run may take from the tool's start to its exit: long enough for
// the tool's own wait for the store's lock and for an administrator to type
// a password in the authority's dialog.
inline constexpr std::chrono::milliseconds kPrivExecToolPatience{120000};

// Runs the tool at the absolute `toolPath` (at most 1,024 bytes, else -4960)
// with `request`, and answers the transport status:
//   0            the tool answered and exited with status 0;
//   ETIMEDOUT    it had not answered and exited when `patience` was over; it
//                was killed and reaped;
//   5361..5364   it exited with status 1 to 4; 5364 also for any other exit
//                status or an end by a signal;
//   EPIPE        it exited with status 0 without answering;
//   errno values of starting it or of the stream, -50/-108 for bad frames,
//                5401 for a malformed descriptor list.
// On success `response` holds the tool's response, whose descriptor list (if
// any) names descriptors now open in this process; on failure it is empty
// and nothing received stays open. SIGPIPE is set to be ignored first.
std::int32_t PrivExecExecuteRequestInVantrel(const std::string& toolPath, const plist::Dictionary& request,
                                             plist::Dictionary& response,
                                             std::chrono::milliseconds patience = kPrivExecToolPatience);

// The outcome a caller judges a run by: the transport status when it is not
// 0, else the tool's own result (kPrivExecErrorNumberKey; -4960 when the
// response lacks it). Descriptors that came with the response are closed.
std::int32_t PrivExecRunVantrelRequest(const std::string& toolPath, const plist::Dictionary& request,
                                       std::chrono::milliseconds patience = kPrivExecToolPatience);
// The same, keeping the tool's response (without its descriptors) for the
// caller; empty when the transport failed.
std::int32_t PrivExecRunVantrelRequest(const std::string& toolPath, const plist::Dictionary& request,
                                       plist::Dictionary& response,
                                       std::chrono::milliseconds patience = kPrivExecToolPatience);

// Whether the tool's progress lines (on its standard error) reach this
// process's standard error, process-wide; they do until told otherwise. Its
// "ERROR:" lines always do (PrivExecToolErrorRelay.h).
void PrivExecShowToolDiagnostics(bool shown);

// When the wait failed with ECHILD, waits for `pid` once more and takes that
// wait's outcome.
void CheckWaitForDebuggerInterference(std::int32_t& waitError, pid_t pid, int& childStatus);

}  // namespace sysconfig
