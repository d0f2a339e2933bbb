#pragma once
// Where the library's logs live: a private folder of the user (mode 0700,
// owned by the user, not a link), $SORVIK_LOG_DIR or
// $XDG_STATE_HOME/sorvik (~/.local/state/sorvik); none where the environment
// is ignored (Environment.h). A folder the library finds in place is used
// only when it is already private, and its mode is never changed. Files in
// it are made with mode 0600 and opened without following links, so nothing
// can redirect a log into another file.

#include <string>

namespace sorvik {

// The folder, made when missing; empty when there is none or it is not private.
std::string logFolder();
// Opens `name` inside the folder for appending (O_NOFOLLOW, 0600); -1 on
// failure. `truncate` starts the file anew.
int openLogFile(const std::string& name, bool truncate = false);
// Removes `name` inside the folder.
void removeLogFile(const std::string& name);

}  // namespace sorvik
