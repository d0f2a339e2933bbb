#pragma once
// Modem scripts: the chat scripts a modem service names as its connection
// script. They live in folders searched in order: the user's, the system
// root's (where the helper installs the one a profile brings) and the shipped
// resources' read-only folder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sysconfig {

inline constexpr const char* kDefaultModemScript = "Internal 56K Modem (v.90)";
inline constexpr std::size_t kMaxModemScriptBytes = 64 * 1024;

// <system root>/modem-scripts: where the helper installs a profile's script.
std::string NetPrefModemScriptsInstallFolder();
// <resources>/modem-scripts, resources being $PULTARO_RESOURCES, the
// installed share folder, or the source tree's operators/latam.
std::string NetPrefShippedModemScriptsFolder();

// The folders scanned, in order; tests replace them (empty restores them).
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

// Reads the named script from the install folder of the system root `root`,
// else from the shipped folder (never from a user's folder: the result is
// handed to a root process). ENOENT when neither has it, EINVAL for a bad
// name, EFBIG beyond kMaxModemScriptBytes.
std::int32_t NetPrefReadModemScript(const std::string& root, const std::string& name, std::string& content);

}  // namespace sysconfig
