#include "platform/defaults/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/atomicfile/WholeFileRead.h"

namespace platform {

namespace {

// Answers 0 with the file's bytes in `text`, or the errno of the failure.
int readAll(const std::string& path, std::string& text) {
    const atomicfile::Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return errno;
    return atomicfile::readToEnd(fd.get(), text);
}

std::string timestamp(std::chrono::system_clock::time_point now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

}  // namespace

SettingsFile readSettingsFile(const std::string& path) {
    SettingsFile file;
    std::string text;
    if (int error = readAll(path, text); error != 0) {
        // Missing, or a folder on the way is missing or not a folder.
        if (error == ENOENT || error == ENOTDIR) return file;
        file.state = SettingsFile::State::Unreadable;
        file.problem = "cannot read the settings file " + path + ": " + std::strerror(error);
        return file;
    }
    plist::ReadResult read = plist::readXml(text);
    if (read && read.value->isDictionary()) {
        file.state = SettingsFile::State::Read;
        file.values = std::move(*read.value->asDictionary());
        return file;
    }
    file.state = SettingsFile::State::Corrupt;
    file.problem = "the settings file " + path +
                   " is corrupt: " + (read ? std::string("its root is not a dictionary") : read.error);
    return file;
}

std::string setAside(const std::string& path, std::chrono::system_clock::time_point now, std::string& error) {
    const std::string base = path + ".corrupt-" + timestamp(now);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // Never replaces a file set aside earlier; where the file system
        // cannot promise that, a look before the rename has to do.
        int result = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            struct stat st {};
            if (::lstat(target.c_str(), &st) == 0) {
                errno = EEXIST;
            } else {
                result = ::rename(path.c_str(), target.c_str());
            }
        }
        if (result == 0) return target;
        if (errno != EEXIST) {
            error = std::strerror(errno);
            return {};
        }
    }
    error = "too many files set aside already";
    return {};
}

}  // namespace platform
