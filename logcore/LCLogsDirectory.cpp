#include "logcore/LCLogsDirectory.h"

#include <cstdlib>

#ifndef LC_BUNDLE_NAME
#error "LC_BUNDLE_NAME names the support folder; the build defines it"
#endif

namespace logcore {

namespace {

// XDG ignores relative paths: they would depend on the working folder.
bool usable(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string supportDirectory(const char* xdgDataHome, const char* home, const char* temporaryFolder,
                             std::string_view bundleName) {
    std::string base;
    if (usable(xdgDataHome)) {
        base = xdgDataHome;
    } else if (usable(home)) {
        base = std::string(home) + "/.local/share";
    } else {
        base = usable(temporaryFolder) ? temporaryFolder : "/tmp";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/" + std::string(bundleName);
}

std::string defaultSupportDirectory() {
    return supportDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("TMPDIR"),
                            LC_BUNDLE_NAME);
}

std::string logsDirectory(const char* xdgDataHome, const char* home, const char* temporaryFolder,
                          std::string_view bundleName) {
    return supportDirectory(xdgDataHome, home, temporaryFolder, bundleName) + "/Logs";
}

std::string defaultLogsDirectory() { return defaultSupportDirectory() + "/Logs"; }

}  // namespace logcore
