#pragma once
// Whole-file replacement: a temporary file in the same folder, synced, then
// renamed over the target and the folder synced, so that a reader (or a
// machine that lost power) sees the old file or the new one, never a mix.

#include <string>
#include <string_view>

namespace netprefs {

// Answers 0 or the errno of the step that failed; the former file is then
// untouched and no temporary is left behind. The new file has exactly `mode`
// from its creation on, so a secret is never readable by others.
int writeFileAtomically(const std::string& path, std::string_view bytes, unsigned mode);

// Removes temporaries that a writer killed between creating and renaming left
// beside `path`. Only safe while holding the lock that every writer of
// `path` holds.
void removeLeftoverTemporaries(const std::string& path);

// Creates `folder` and its missing parents with mode 0755; answers 0 or errno.
int makeFolders(const std::string& folder);

}  // namespace netprefs
