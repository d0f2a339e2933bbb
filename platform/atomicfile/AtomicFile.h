#pragma once
// Whole-file replacement. The new content goes to a temporary file in the
// target's folder that has exactly the requested mode from its creation on,
// is written in full and synced, then renamed over the target, and the folder
// is synced, so that a reader (or a machine that lost power) finds either the
// complete former file or the complete new one, never a mix. When a step
// fails the temporary is removed and the former file is left as it was.

#include <string>
#include <string_view>

namespace atomicfile {

struct Result {
    // The errno of the step that failed; 0 when the file was replaced and
    // the replacement made durable.
    int error = 0;
    // The new content stands under the target's name. Only the folder sync
    // that makes the rename durable can fail after this is set.
    bool replaced = false;
    // What failed, "cannot <step>: <reason>", naming the file or folder
    // concerned; empty when nothing did.
    std::string message;

    explicit operator bool() const { return error == 0; }
};

Result replaceFile(const std::string& path, std::string_view bytes, unsigned mode);

// Removes the temporaries that writers killed between creating and renaming
// left beside `path`. Only safe while no other writer of `path` can be at
// work, that is under the lock they all take.
void removeLeftoverTemporaries(const std::string& path);

// The same for every file of `folder`: for a folder whose files are all
// written under one lock, where a killed writer's temporary may carry the
// name of a file no later writer replaces.
void removeEveryLeftoverTemporary(const std::string& folder);

// Creates `folder` and its missing parents with mode 0755; answers 0 or the
// errno of the failure (ENOTDIR when something other than a folder is in
// the way).
int makeFolders(const std::string& folder);

}  // namespace atomicfile
