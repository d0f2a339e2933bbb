#pragma once
// The small steps whole-file replacement and the file switch share: the
// parts of a path, writing a buffer whole, and syncing a folder so that the
// renames and removals in it last.

#include <string>
#include <string_view>

namespace atomicfile::steps {

std::string folderOf(const std::string& path);
std::string baseOf(const std::string& path);

// Writes all of `bytes`, retrying interrupted writes; answers 0 or errno.
int writeAll(int fd, std::string_view bytes);

// Gives the new file `fd` its mode and `bytes`, syncs and closes it; answers
// 0, or errno with `failedStep` naming what failed ("write", "sync"...). The
// descriptor is closed either way.
int fillAndClose(int fd, std::string_view bytes, unsigned mode, const char*& failedStep);

// Syncs the folder `fd` (or at `folder`); answers 0 or errno. A file system
// that can't sync a folder says EINVAL: nothing is lost then, so that is 0.
int syncFolder(int fd);
int syncFolder(const std::string& folder);

}  // namespace atomicfile::steps
