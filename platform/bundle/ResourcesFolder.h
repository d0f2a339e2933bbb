#pragma once
// Where the zone's resources (strings tables, regional documents, images,
// modem scripts) live: the application's bundle resources. Plain C++, so the
// application and the system-configuration library find the same folder.

#include <functional>
#include <string>

namespace platform {

// $PULTARO_RESOURCES when it names an absolute path; else the installed
// resources beside the running program (<prefix>/bin/pultaro finds
// <prefix>/share/pultaro, wherever the prefix was copied to); else the source
// tree's resources of the zone when they exist (runs from the build tree);
// else <prefix>/share/pultaro. Never ends in "/". Apart from the environment,
// chosen once per process.
std::string resourcesFolder();

// <prefix>/share/pultaro, fixed at build time: for what must not come from the
// environment or the source tree.
std::string installedResourcesFolder();

// What resourcesFolder() chooses from, apart from the process.
struct ResourcesCandidates {
    const char* fromEnvironment = nullptr;  // $PULTARO_RESOURCES, null when unset
    std::string programPath;                // the running program's absolute path, empty when unknown
    std::string fromProgramFolder;          // the installed resources relative to the programs' folder
    std::string sourceTree;                 // the source tree's resources of the zone
    std::string installed;                  // installedResourcesFolder()
};
std::string chooseResourcesFolder(const ResourcesCandidates& candidates,
                                  const std::function<bool(const std::string&)>& isFolder);

}  // namespace platform
