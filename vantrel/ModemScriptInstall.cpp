#include "vantrel/ModemScriptInstall.h"

#include <cerrno>

#include "platform/atomicfile/AtomicFile.h"
#include "sysconfig/ModemScripts.h"
#include "vantrel/RequestValidator.h"

namespace vantrel {

std::int32_t VantrelInstallModemScript(const std::string& folder, const std::string& sourceName,
                                       const std::string& destName, bool requireRootOwned) {
    if (!VantrelIsValidScriptName(sourceName) || !VantrelIsValidScriptName(destName)) return EINVAL;
    std::string content;
    if (std::int32_t status =
            sysconfig::NetPrefReadModemScriptFile(folder, sourceName, requireRootOwned, content);
        status != 0) {
        return status;
    }
    const std::string installFolder = sysconfig::NetPrefModemScriptsInstallFolder();
    if (int status = atomicfile::makeFolders(installFolder); status != 0) return status;
    // Only the helper writes here, under the store's lock: what a killed
    // helper left half written can go, whichever script it was installing.
    atomicfile::removeEveryLeftoverTemporary(installFolder);
    return atomicfile::replaceFile(installFolder + "/" + destName, content, 0644).error;
}

}  // namespace vantrel
