#include "PultaroApp/connection/helper/HelperToolRun.h"

#include <string>

#include <unistd.h>

#include <cerrno>

#include "PultaroApp/connection/helper/DeveloperHelperTool.h"
#include "logcore/LCLogMacros.h"
#include "sysconfig/PrivExecClient.h"
#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/VantrelRequest.h"

namespace pn {

namespace {

// Why the installed tool could neither run nor be repaired, from the check's
// and the repair's status. The check's and the installer's own errors share
// the errno values: those not named here are no reason of their own.
std::int32_t unavailableTool(std::int32_t status) {
    switch (status) {
        case ENOENT:
        case ENOTDIR:
            return kHelperToolMissing;
        case sysconfig::kUnsuitableToolFolderErr:
            return kHelperToolUnsuitableFolder;
        case sysconfig::kPrivExecAuthorizationDenied:
            return kHelperToolRepairRefused;
        case sysconfig::kPrivExecAuthorizationCanceled:
            return kHelperToolRepairCancelled;
        case EPERM:  // still unusable once the installer has run
        case sysconfig::kToolExitStatus4Err:  // the installer ended by a signal
            return kHelperToolRepairFailed;
        default:
            return kHelperToolUnusable;
    }
}

bool isDaemonStart(const plist::Dictionary& request) {
    const auto command = request.find(sysconfig::toolrequest::kCommandKey);
    const std::string* name = command == request.end() ? nullptr : command->second.asString();
    return name != nullptr && *name == sysconfig::toolrequest::kStartPPPCommand;
}

}  // namespace

std::int32_t runInHelperTool(const plist::Dictionary& request,
                             const sysconfig::VantrelInstallation& installation) {
    plist::Dictionary response;
    return runInHelperTool(request, response, installation);
}

std::int32_t runInHelperTool(const plist::Dictionary& request, plist::Dictionary& response,
                             const sysconfig::VantrelInstallation& installation) {
    response.clear();
    std::string toolPath;
    if (std::optional<std::string> developerCopy = developerHelperTool()) {
        // The developer copy is not setuid: a PPP daemon (or its stand-in's
        // TUN interface) started by it needs a caller who is root already.
        if (isDaemonStart(request) && ::geteuid() != 0) {
            LC_LOG_ERROR("The simulated modem's PPP link needs root: run as root or with sudo");
            return EPERM;
        }
        toolPath = std::move(*developerCopy);
    } else {
        LC_LOG_VERBOSE("Installing tool");
        if (const std::int32_t status = sysconfig::PrivExecCopyVantrelPathAndCheck(installation, toolPath);
            status != 0) {
            LC_LOG_ERROR("install tool finished with ERROR :%d", status);
            return unavailableTool(status);
        }
        LC_LOG_VERBOSE("install tool finished without error");
    }

    // The request holds the PPP password: only the outcome is logged.
    const std::int32_t status = sysconfig::PrivExecRunVantrelRequest(toolPath, request, response);
    if (status == kHelperToolSavedNotApplied) {
        LC_LOG_ERROR("Tool saved the configuration but could not apply it: %d", status);
    } else if (status != 0) {
        LC_LOG_ERROR("Error too %d", status);
    } else {
        LC_LOG_VERBOSE("TOOL RUN OK");
    }
    return status;
}

}  // namespace pn
