#pragma once
// One request run in the installed helper tool, after checking the tool.

#include <cstdint>

#include "platform/plist/PropertyList.h"
#include "sysconfig/PrivExecInstall.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/VantrelPaths.h"

namespace pn {

// The tool saved the request's configuration (its account and password
// stand) but not all the PPP daemon's files: a dial-up with it would not
// use what was asked; the next request or change completes them.
inline constexpr std::int32_t kHelperToolSavedNotApplied = sysconfig::kSavedNotAppliedErr;

// The installed tool could neither run nor be put back, and why: the
// installation lacks it (its template, or the elevator that repairs it);
// its folder's volume ignores the setuid bit; the elevator refused the
// repair, or the user dismissed its password dialog; the repair ran and
// failed, or left the tool still unusable.
inline constexpr std::int32_t kHelperToolMissing = 5390;
inline constexpr std::int32_t kHelperToolUnsuitableFolder = 5391;
inline constexpr std::int32_t kHelperToolRepairRefused = 5392;
inline constexpr std::int32_t kHelperToolRepairCancelled = 5393;
inline constexpr std::int32_t kHelperToolRepairFailed = 5394;
// Neither run nor put back for another reason (the check itself failed, or
// the installer did with an error of its own): told with the general text.
inline constexpr std::int32_t kHelperToolUnusable = 5395;

// Checks the installed tool against its template and, when it is missing,
// stale or without its setuid bit, has the installer put it back through the
// elevator, which may ask for an administrator's password
// (sysconfig::PrivExecCopyVantrelPathAndCheck, which calls
// PrivExecRepairVantrel). When that fails the tool is not run and the
// answer says why (kHelperToolMissing to kHelperToolUnusable above).
// Otherwise runs `request` in the tool and
// answers the run's transport status, or, when that is 0, the tool's own
// result: 0 only when the tool did what was asked;
// kHelperToolSavedNotApplied when it saved the request's configuration but
// could not write all the PPP daemon reads; -60005 (-60006) also when the
// system's authority refused (the user dismissed) the caller, the store's
// busy status when another program held the configuration too long,
// ETIMEDOUT when the tool was stopped at its deadline, which may have been
// after it saved the change (helperToolError gives what to show); any other
// failure means nothing of the request was saved. Blocks until the tool has
// exited. Nothing of the request is logged.
// With the developer setting (DeveloperHelperTool.h) the developer copy runs
// the request instead, unchecked; a PPP daemon start then answers EPERM at
// once unless this process is root.
std::int32_t runInHelperTool(
    const plist::Dictionary& request,
    const sysconfig::VantrelInstallation& installation = sysconfig::VantrelDefaultInstallation());
// The same, with the tool's response (a started PPP daemon's pid and
// interface) in `response`.
std::int32_t runInHelperTool(
    const plist::Dictionary& request, plist::Dictionary& response,
    const sysconfig::VantrelInstallation& installation = sysconfig::VantrelDefaultInstallation());

}  // namespace pn
