#include "platform/atomicfile/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/atomicfile/FileSteps.h"

namespace atomicfile {

namespace {

using steps::baseOf;
using steps::folderOf;

// Temporaries are hidden and carry the target's name, so that whoever lists
// the folder can tell whose they are and nothing that scans it by suffix
// takes one for a real file.
std::string temporaryPrefix(const std::string& path) { return "." + baseOf(path) + ".new-"; }
constexpr std::string_view kRandomPart = "XXXXXX";
constexpr std::string_view kTemporaryMark = ".new-";

// A name writeTemporary makes: "." + a target's name + ".new-" + the random
// part; `prefix` given, for that target only.
bool isTemporaryName(std::string_view name, std::string_view prefix) {
    if (!prefix.empty())
        return name.size() == prefix.size() + kRandomPart.size() && name.starts_with(prefix);
    const std::size_t marked = kTemporaryMark.size() + kRandomPart.size();
    return name.size() > 1 + marked && name.front() == '.' &&
           name.substr(name.size() - marked, kTemporaryMark.size()) == kTemporaryMark;
}

void removeTemporariesIn(const std::string& folder, std::string_view prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (isTemporaryName(entry->d_name, prefix)) ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

Result replaceFailure(int error, const std::string& step) {
    return {error, false, "cannot " + step + ": " + std::strerror(error)};
}

// Writes `bytes` to a fresh temporary beside `path` and syncs it. On
// failure nothing is left behind.
Result writeTemporary(const std::string& path, std::string_view bytes, unsigned mode,
                      std::string& temporary) {
    const std::string folder = folderOf(path);
    temporary = (folder == "/" ? "" : folder) + "/" + temporaryPrefix(path) + std::string(kRandomPart);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // created 0600
    if (fd < 0) return replaceFailure(errno, "create a temporary file in " + folder);
    const char* step = "";
    if (const int error = steps::fillAndClose(fd, bytes, mode, step); error != 0) {
        ::unlink(temporary.c_str());
        return replaceFailure(error, std::string(step) + " " + temporary);
    }
    return {};
}

}  // namespace

Result replaceFile(const std::string& path, std::string_view bytes, unsigned mode) {
    std::string temporary;
    if (Result written = writeTemporary(path, bytes, mode, temporary); !written) return written;
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        Result result = replaceFailure(errno, "rename " + temporary + " to " + path);
        ::unlink(temporary.c_str());
        return result;
    }
    // The rename itself becomes durable only once the folder is synced.
    const std::string folder = folderOf(path);
    Result result;
    if (const int error = steps::syncFolder(folder); error != 0) result = replaceFailure(error, "sync " + folder);
    result.replaced = true;
    return result;
}

void removeLeftoverTemporaries(const std::string& path) {
    removeTemporariesIn(folderOf(path), temporaryPrefix(path));
}

void removeEveryLeftoverTemporary(const std::string& folder) { removeTemporariesIn(folder, {}); }

int makeFolders(const std::string& folder) {
    if (folder.empty()) return ENOENT;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    const std::string parent = folderOf(folder);
    if (parent != folder) {
        if (int error = makeFolders(parent); error != 0) return error;
    }
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return errno;
    return 0;
}

}  // namespace atomicfile
