#pragma once
// The files an installation puts outside the resources: the zone's
// installation file (the country of a zone that is sold in several) and the
// application's private libraries. Like the resources, an installed program
// takes its own installation's files, wherever the prefix was copied or
// staged. Plain C++, no Qt.

#include <functional>
#include <string>

namespace platform {

// The running program's absolute path with its links resolved; empty when unknown.
std::string runningProgramPath();

// `relative` taken from the folder of `programPath` and normalised; empty when
// the program's path is not absolute or `relative` is empty.
std::string besideProgram(const std::string& programPath, const std::string& relative);

// The running program when its installation lies beside it (its resources,
// wherever the prefix was copied); empty for a program run from the build
// tree, which must not be started at log-in.
std::string installedProgramPath();

// The system's installation file, which the administrator of a copy
// installed without one writes.
inline constexpr char kSystemInstallPreferences[] = "/etc/pultaro/install.plist";

// What installPreferencesFile() chooses from, apart from the process.
struct InstallPreferencesCandidates {
    const char* fromEnvironment = nullptr;  // $PULTARO_INSTALL_PREFERENCES, null when unset
    std::string programPath;                // the running program's absolute path, empty when unknown
    std::string fromProgramFolder;          // the installed file relative to the programs' folder
};
// $PULTARO_INSTALL_PREFERENCES when it names an absolute path; else the file
// the installation put beside the program (<prefix>/bin/pultaro finds
// <prefix>/etc/pultaro/install.plist; with the prefix /usr, /etc's) when it
// exists; else kSystemInstallPreferences.
std::string chooseInstallPreferencesFile(const InstallPreferencesCandidates& candidates,
                                         const std::function<bool(const std::string&)>& isFile);
std::string installPreferencesFile();

// The private library `name` of an installed program (<prefix>/bin/pultaro
// finds <libdir>/pultaro/<name>) when it exists there; else empty (a program
// run from the build tree).
std::string installedLibraryBesideProgram(const std::string& name);
// <libdir>/pultaro/<name> as configured at build time.
std::string installedLibrary(const std::string& name);

}  // namespace platform
