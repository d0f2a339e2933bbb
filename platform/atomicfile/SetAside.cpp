#include "platform/atomicfile/SetAside.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace atomicfile {

namespace {

constexpr int kMaxAttempts = 1000;

std::string utcStamp(std::chrono::system_clock::time_point now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

// Renames `from` to `to` unless `to` exists; answers 0 or errno (EEXIST when
// `to` is taken).
int renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // No RENAME_NOREPLACE here: a hard link is as safe (it fails on an
    // existing name), then the old name goes.
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) {
        if (::unlink(from.c_str()) == 0) return 0;
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    if (errno == EEXIST || errno == ENOENT) return errno;
    // Neither is offered (no hard links either): a look before the rename
    // has to do.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

AsideResult setAside(const std::string& path, std::string_view tag, std::chrono::system_clock::time_point now) {
    AsideResult result;
    const std::string base = path + "." + std::string(tag) + "-" + utcStamp(now);
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        const int error = renameWithoutReplacing(path, target);
        if (error == 0) {
            result.path = target;
            return result;
        }
        if (error != EEXIST) {
            result.error = error;
            result.message = "cannot set " + path + " aside: " + std::strerror(error);
            return result;
        }
    }
    result.error = EEXIST;
    result.message = "cannot set " + path + " aside: too many files set aside already";
    return result;
}

AsideResult setAsideWithCompanions(const std::string& path, std::string_view tag,
                                   std::initializer_list<std::string_view> suffixes,
                                   std::chrono::system_clock::time_point now) {
    AsideResult result = setAside(path, tag, now);
    if (!result) return result;
    std::vector<std::string> moved;
    for (std::string_view suffix : suffixes) {
        const std::string companion = path + std::string(suffix);
        const int error = renameWithoutReplacing(companion, result.path + std::string(suffix));
        if (error == ENOENT) continue;
        if (error == 0) {
            moved.emplace_back(suffix);
            continue;
        }
        // A file without its companions must not be left apart: a new file at
        // the path would take up the old log. Everything goes back as it was.
        for (const std::string& back : moved) renameWithoutReplacing(result.path + back, path + back);
        renameWithoutReplacing(result.path, path);
        result.error = error;
        result.message = "cannot set " + companion + " aside with " + path + ": " + std::strerror(error);
        result.path.clear();
        return result;
    }
    return result;
}

}  // namespace atomicfile
