#include "platform/defaults/SettingsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/atomicfile/SetAside.h"
#include "platform/atomicfile/WholeFileRead.h"

namespace platform {

namespace {

// Answers 0 with the file's bytes in `text`, or the errno of the failure.
int readAll(const std::string& path, std::string& text) {
    const atomicfile::Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return errno;
    return atomicfile::readToEnd(fd.get(), text);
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
    const atomicfile::AsideResult aside = atomicfile::setAside(path, "corrupt", now);
    if (aside) return aside.path;
    error = aside.error == EEXIST ? "too many files set aside already" : std::strerror(aside.error);
    return {};
}

}  // namespace platform
