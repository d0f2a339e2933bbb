#pragma once
// Where the zone's resources (strings tables, regional documents, images,
// modem scripts) live: the application's bundle resources. Plain C++, so the
// application and the system-configuration library find the same folder.

#include <string>

namespace platform {

// $PULTARO_RESOURCES when it names an absolute path; else the source tree's
// resources of the zone when they exist (runs from the build tree); else
// <prefix>/share/pultaro. Never ends in "/".
std::string resourcesFolder();

// <prefix>/share/pultaro, fixed at build time: for what must not come from the
// environment or the source tree.
std::string installedResourcesFolder();

}  // namespace platform
