// Property-list files. Writing goes through a temporary file in the same
// folder that is synced and renamed over the target, so a reader sees either
// the old document or the new one, never a half-written one, even after a
// crash or power loss.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/plist/PropertyList.h"

namespace plist {

namespace {

std::string errnoText(int error) { return std::strerror(error); }

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, answering the error that close reports (0 when none).
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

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

// Writes `bytes` to a fresh temporary file in `folder` and syncs it; answers
// 0 and the temporary's name, or the error (and no temporary left behind).
int writeTemporary(const std::string& path, std::string_view bytes, unsigned mode, std::string& temporary,
                   std::string& step) {
    const auto slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    temporary = folderOf(path) + "/." + base + ".tmp-XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        step = "create a temporary file in " + folderOf(path);
        return errno;
    }
    int error = 0;
    if (::fchmod(fd.get(), mode & 07777) != 0) {
        error = errno, step = "set the mode of " + temporary;
    } else if ((error = writeAll(fd.get(), bytes)) != 0) {
        step = "write " + temporary;
    } else if (::fsync(fd.get()) != 0) {
        error = errno, step = "sync " + temporary;
    } else if ((error = fd.close()) != 0) {
        step = "close " + temporary;
    }
    if (error != 0) ::unlink(temporary.c_str());
    return error;
}

}  // namespace

ReadResult readXmlFile(const std::string& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return {std::nullopt, "cannot open " + path + ": " + errnoText(errno)};
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return {std::nullopt, "cannot stat " + path + ": " + errnoText(errno)};
    if (!S_ISREG(st.st_mode)) return {std::nullopt, path + " is not a regular file"};
    std::string text;
    // The size is a hint only (the file may change while it is read).
    constexpr off_t kReserveLimit = off_t{64} << 20;
    text.reserve(static_cast<std::size_t>(std::min(st.st_size, kReserveLimit)));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {std::nullopt, "cannot read " + path + ": " + errnoText(errno)};
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ReadResult result = readXml(text);
    if (!result) result.error = path + ": " + result.error;
    return result;
}

std::string writeXmlFile(const std::string& path, const Value& value, unsigned mode) {
    if (auto problem = checkWritable(value); !problem.empty()) {
        return "cannot write " + path + ": the value holds what XML cannot carry, at " + problem;
    }
    std::string temporary, step;
    if (int error = writeTemporary(path, writeXml(value), mode, temporary, step); error != 0) {
        return "cannot " + step + ": " + errnoText(error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return "cannot rename " + temporary + " to " + path + ": " + errnoText(error);
    }
    // The rename itself becomes durable only once the folder is synced.
    const std::string folder = folderOf(path);
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return "cannot open " + folder + " to sync it: " + errnoText(errno);
    if (::fsync(dir.get()) != 0 && errno != EINVAL) return "cannot sync " + folder + ": " + errnoText(errno);
    return {};
}

}  // namespace plist
