#include "platform/bundle/ResourcesFolder.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/bundle/InstalledFiles.h"

#ifndef PN_SOURCE_RESOURCES_DIR
#error "PN_SOURCE_RESOURCES_DIR names the source tree's resources of the zone; the build defines it"
#endif
#ifndef PN_INSTALLED_RESOURCES_DIR
#error "PN_INSTALLED_RESOURCES_DIR names the installed resources; the build defines it"
#endif
#ifndef PN_RESOURCES_FROM_PROGRAM_DIR
#error "PN_RESOURCES_FROM_PROGRAM_DIR names the installed resources relative to the programs' folder; the build defines it"
#endif

namespace platform {

namespace {

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string withoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

std::string chooseResourcesFolder(const ResourcesCandidates& candidates,
                                  const std::function<bool(const std::string&)>& isFolder) {
    // A relative path would depend on the working folder.
    if (candidates.fromEnvironment != nullptr && candidates.fromEnvironment[0] == '/')
        return withoutTrailingSlashes(candidates.fromEnvironment);
    // An installed copy is complete wherever its prefix lies (a staging folder,
    // a package's root), and must not take a source tree that happens to be on
    // the same computer.
    const std::string beside = besideProgram(candidates.programPath, candidates.fromProgramFolder);
    if (!beside.empty() && isFolder(beside)) return beside;
    if (isFolder(candidates.sourceTree)) return candidates.sourceTree;
    return candidates.installed;
}

std::string resourcesFolder() {
    const char* fromEnvironment = std::getenv("PULTARO_RESOURCES");
    if (fromEnvironment != nullptr && fromEnvironment[0] == '/') {
        ResourcesCandidates candidates;
        candidates.fromEnvironment = fromEnvironment;
        return chooseResourcesFolder(candidates, isFolder);
    }
    // Where the program lies and which folders exist do not change while it
    // runs: looked up once, not at each picture a window asks for.
    static const std::string found =
        chooseResourcesFolder({nullptr, runningProgramPath(), PN_RESOURCES_FROM_PROGRAM_DIR, PN_SOURCE_RESOURCES_DIR,
                               installedResourcesFolder()},
                              isFolder);
    return found;
}

std::string installedResourcesFolder() { return PN_INSTALLED_RESOURCES_DIR; }

}  // namespace platform
