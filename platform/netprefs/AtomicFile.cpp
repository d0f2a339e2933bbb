/*
 * Replaces a file so that readers find either the old content or the new, never a part of it. The
 * bytes go to a temporary in the same folder, are synced, and then take the file's name by a
 * rename. Temporaries that a killed writer left are found again by their name pattern.
 */
#include "platform/netprefs/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace netprefs {

namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporaryPrefix(const std::string& path) { return "." + baseOf(path) + ".new-"; }

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    // Some file systems can't sync a folder and answer EINVAL, which is not counted as a failure.
    if (::fsync(fd) != 0 && errno != EINVAL) error = errno;
    ::close(fd);
    return error;
}

}  // namespace

int writeFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
    // The same folder means the same file system, without which rename would fail.
    std::string temporary = folderOf(path) + "/" + temporaryPrefix(path) + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // created 0600
    if (fd < 0) return errno;
    int error = 0;
    if (::fchmod(fd, mode & 07777) != 0) error = errno;
    if (error == 0) error = writeAll(fd, bytes);
    // The data must be on disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    // Makes the rename itself durable. An error from here comes when the new file is already in
    // place.
    return syncFolder(folderOf(path));
}

void removeLeftoverTemporaries(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string prefix = temporaryPrefix(path);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // The 6 is the length of the part mkostemp fills in. A temporary still being written
        // matches too, so no writer of this path may be at work.
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

int makeFolders(const std::string& folder) {
    if (folder.empty()) return ENOENT;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    const std::string parent = folderOf(folder);
    if (parent != folder) {
        if (int error = makeFolders(parent); error != 0) return error;
    }
    // EEXIST covers another process making the folder first, and a trailing slash: for "/a/b/" the
    // parent "/a/b" is made before it.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return errno;
    return 0;
}

}  // namespace netprefs
