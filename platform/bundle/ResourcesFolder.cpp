#include "platform/bundle/ResourcesFolder.h"

#include <sys/stat.h>

#include <cstdlib>

#ifndef PN_SOURCE_RESOURCES_DIR
#error "PN_SOURCE_RESOURCES_DIR names the source tree's resources of the zone; the build defines it"
#endif
#ifndef PN_INSTALLED_RESOURCES_DIR
#error "PN_INSTALLED_RESOURCES_DIR names the installed resources; the build defines it"
#endif

namespace platform {

namespace {

bool isFolder(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string resourcesFolder() {
    // A relative path would depend on the working folder.
    const char* fromEnvironment = std::getenv("PULTARO_RESOURCES");
    if (fromEnvironment != nullptr && fromEnvironment[0] == '/') {
        std::string folder = fromEnvironment;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return folder;
    }
    if (isFolder(PN_SOURCE_RESOURCES_DIR)) return PN_SOURCE_RESOURCES_DIR;
    return installedResourcesFolder();
}

std::string installedResourcesFolder() { return PN_INSTALLED_RESOURCES_DIR; }

}  // namespace platform
