#pragma once
// The store's file helpers under the names the system-configuration layer
// calls them by; the work is done by platform/atomicfile.

#include <string>
#include <string_view>

#include "platform/atomicfile/AtomicFile.h"

namespace netprefs {

// Answers 0 or the errno of the step that failed; the former file is then
// untouched and no temporary is left behind.
inline int writeFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
    return atomicfile::replaceFile(path, bytes, mode).error;
}

using atomicfile::makeFolders;
using atomicfile::removeLeftoverTemporaries;

}  // namespace netprefs
