#include "PultaroApp/connection/helper/HelperToolRun.h"

#include <string>

#include "logcore/LCLogMacros.h"
#include "sysconfig/PrivExecClient.h"

namespace pn {

std::int32_t runInHelperTool(const plist::Dictionary& request,
                             const sysconfig::VantrelInstallation& installation) {
    plist::Dictionary response;
    return runInHelperTool(request, response, installation);
}

std::int32_t runInHelperTool(const plist::Dictionary& request, plist::Dictionary& response,
                             const sysconfig::VantrelInstallation& installation) {
    response.clear();
    LC_LOG_VERBOSE("Installing tool");
    std::string toolPath;
    if (const std::int32_t status = sysconfig::PrivExecCopyVantrelPathAndCheck(installation, toolPath);
        status != 0) {
        LC_LOG_ERROR("install tool finished with ERROR :%d", status);
        return status;
    }
    LC_LOG_VERBOSE("install tool finished without error");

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
