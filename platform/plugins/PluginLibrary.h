#pragma once
// Loading our plugins: shared libraries that carry a backend over a large
// desktop stack, opened the first time the backend is used and kept loaded
// for the rest of the process (objects they made may live until its end).
//
// A plugin exports `pultaro_plugin_abi`, the version of the build it was made
// in (see pn_add_plugin); one of another build is refused rather than called,
// since its entry points share C++ types with the program.

#include <string>

namespace platform {

// The folder the plugins are loaded from: $PULTARO_PLUGINS when it names an
// absolute path; else <libdir>/pultaro beside the running program (found from
// its own folder, wherever the prefix was copied); else the build tree's
// plugin folder when it exists (programs run from the build tree); else the
// installed folder.
std::string pluginsFolder();

// The entry point `symbol` of the plugin `file` in `folder`, loading the
// plugin the first time. Null, with `problem` saying why in one line, when
// the plugin is missing, cannot be loaded, is of another build or lacks the
// entry point; a failed load is tried again at the next call.
void* pluginEntry(const std::string& folder, const std::string& file, const char* symbol, std::string& problem);

}  // namespace platform
