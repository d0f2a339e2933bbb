#pragma once
// Installs the modem script a dial-up request names: taken by name from the
// tool's own read-only folder, written where the PPP files look for it
// (sysconfig::NetPrefModemScriptsInstallFolder()).

#include <cstdint>
#include <string>

namespace vantrel {

// Copies <folder>/<sourceName> to <install folder>/<destName>, replacing an
// earlier copy atomically. EINVAL for a name VantrelIsValidScriptName
// refuses, EFBIG beyond sysconfig::kMaxModemScriptBytes, EPERM for a source
// that is not a regular file (links are not followed) or - with
// `requireRootOwned` - whose file or folder is not owned by root or is
// writable by its group or others. Answers 0 or an errno value. Called under
// the network-preferences store's lock, which every writer of the folder
// holds: the temporaries killed writers left in the install folder are removed.
std::int32_t VantrelInstallModemScript(const std::string& folder, const std::string& sourceName,
                                       const std::string& destName, bool requireRootOwned);

}  // namespace vantrel
