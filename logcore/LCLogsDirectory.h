#pragma once
// Where the log files live: "<support folder>/Logs", the support folder being
// "$XDG_DATA_HOME/<bundle name>" (XDG's default ~/.local/share when unset).

#include <string>
#include <string_view>

namespace logcore {

// The support folder, "<data home>/<bundle name>", for the given environment
// values (each may be null). Without a usable data home or home folder it
// falls back to the temporary folder.
std::string supportDirectory(const char* xdgDataHome, const char* home, const char* temporaryFolder,
                             std::string_view bundleName);

// The support folder of this process, named after the application's bundle name.
std::string defaultSupportDirectory();

// The logs folder for the given environment values (each may be null). Without a
// usable data home or home folder it falls back to the temporary folder.
std::string logsDirectory(const char* xdgDataHome, const char* home, const char* temporaryFolder,
                          std::string_view bundleName);

// The folder of this process, named after the application's bundle name.
std::string defaultLogsDirectory();

// Makes `path` with its parents (as usual) and keeps it for its owner only:
// mode 0700, whatever the umask or an older build made of it. A link, a
// file or a folder of another user in its place is not used and is left as
// it is. Answers "" or what is wrong.
std::string makeOwnFolder(const std::string& path);

}  // namespace logcore
