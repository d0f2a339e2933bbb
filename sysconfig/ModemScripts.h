#pragma once
// Modem scripts: the chat scripts a modem service names as its connection
// script. Two kinds of folders hold them:
//  - the folders the application scans for the names it may offer: the
//    user's, the system root's and the shipped resources' (which may be the
//    source tree or $PULTARO_RESOURCES);
//  - the folders whose content may go into the PPP daemon's files, which the
//    privileged helper writes: the system root's install folder and one
//    read-only folder fixed at build time. Nothing there comes from the
//    environment, the source tree or a user's folder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sysconfig {

inline constexpr const char* kDefaultModemScript = "Internal 56K Modem (v.90)";
inline constexpr std::size_t kMaxModemScriptBytes = 64 * 1024;

// <system root>/modem-scripts: where the helper installs a profile's script.
std::string NetPrefModemScriptsInstallFolder();
// Removes the temporaries that helpers killed while installing a script left
// in the install folder of the system root `root`, whatever script they were
// for. Only under the network-preferences store's lock, which every writer of
// the folder holds.
void NetPrefRemoveModemScriptLeftovers(const std::string& root);
// <resources>/modem-scripts, resources being platform::resourcesFolder().
// Scanned for names only; never read into the PPP daemon's files.
std::string NetPrefShippedModemScriptsFolder();

// The read-only folder read after the install folder: the installed share
// folder's modem-scripts unless replaced (the helper tool names its own
// compiled-in folder; empty restores the default).
std::string NetPrefReadOnlyModemScriptsFolder();
void NetPrefSetReadOnlyModemScriptsFolder(std::string folder);

// The folders scanned, in order; the helper tool and tests replace them
// (empty restores them).
std::vector<std::string> NetPrefModemScriptFolders();
void NetPrefSetModemScriptFolders(std::vector<std::string> folders);

// The names of the plain, visible files of the folders, sorted without
// regard to case and with numbers read as numbers, each name once; with
// `defaultIndex`, the index of kDefaultModemScript (0 when absent). A folder
// that does not exist is skipped; any other error ends the scan with errno.
std::int32_t NetPrefCreateCCLArray(std::vector<std::string>& list, std::size_t* defaultIndex);
std::int32_t NetPrefCreateCCLArrayInFolders(const std::vector<std::string>& folders,
                                            std::vector<std::string>& list, std::size_t* defaultIndex);

// A script name is one plain file name: no "/", no leading ".", no control
// characters, at most 255 bytes.
bool NetPrefIsValidModemScriptName(const std::string& name);

// The stricter rule for a script named in a request to the helper tool:
// 1 to 64 characters of [A-Za-z0-9._-], and a valid script name as above.
bool NetPrefIsRequestableModemScriptName(const std::string& name);

// Reads <folder>/<name>: a regular file (links are not followed) of at most
// kMaxModemScriptBytes. EINVAL for a name NetPrefIsValidModemScriptName
// refuses, EPERM for anything but a regular file, EFBIG when it is larger,
// and - with `requireRootOwned` - EPERM when the file or the folder is not
// root's or is writable by its group or others. `content` stays empty on
// failure.
std::int32_t NetPrefReadModemScriptFile(const std::string& folder, const std::string& name,
                                        bool requireRootOwned, std::string& content);

// Reads the named script from the install folder of the system root `root`,
// else from NetPrefReadOnlyModemScriptsFolder(): the result goes into what a
// root process runs. ENOENT when neither has it, EINVAL for a bad name,
// EFBIG beyond kMaxModemScriptBytes.
std::int32_t NetPrefReadModemScript(const std::string& root, const std::string& name, std::string& content);

}  // namespace sysconfig
