#pragma once
// The network service whose modem is a given port.

#include <cstddef>
#include <string>

#include "sorvik/sorvik.h"

namespace sorvik {

// The identifier of the service whose innermost interface is `bsdName`
// ("ttyUSB2"), preferring the current set's; empty when none is.
std::string serviceIDOfBSDName(const std::string& bsdName);

// The identifier of the service named `name` (its user-visible name),
// preferring the current set's; empty when none is.
std::string serviceIDOfName(const std::string& name);

}  // namespace sorvik

extern "C" {
SORVIK_EXPORT int MacTool_GetServiceIDByBSDPathExt(const char* path, char* buffer, size_t length);
SORVIK_EXPORT int MacTool_GetServiceIDByBSDName(const char* bsdName, char* buffer, size_t length);
SORVIK_EXPORT int MacTool_GetServiceIDByNetworkServiceNameExt(const char* name, char* buffer, size_t length);
}
