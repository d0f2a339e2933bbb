/*
 * Sorts the outcome of reading a settings file into four states, on which the caller decides
 * whether to start empty, use the values, leave the file alone or move it away. Read errors are
 * told apart before parsing, so the parser sees only text that was read in full.
 */
#include "platform/defaults/SettingsFile.h"

#include <cerrno>
#include <cstring>

#include "platform/atomicfile/SetAside.h"
#include "platform/atomicfile/WholeFileRead.h"

namespace platform {

SettingsFile readSettingsFile(const std::string& path) {
    SettingsFile file;
    atomicfile::RegularFileRead read = atomicfile::readRegularFile(path, plist::kMaxFileBytes);
    // Missing, or a folder on the way is missing or not a folder.
    if (read.error == ENOENT || read.error == ENOTDIR) return file;
    if (read.error == EFBIG) {
        // Not a file we wrote: set aside like any other damaged one.
        file.state = SettingsFile::State::Corrupt;
        file.problem = "the settings file " + path +
                       " is corrupt: " + atomicfile::readErrorText(read.error, plist::kMaxFileBytes);
        return file;
    }
    // The file may be intact, for instance when permission is denied, so it is not called corrupt,
    // which would get it renamed.
    if (read.error != 0) {
        file.state = SettingsFile::State::Unreadable;
        file.problem = "cannot read the settings file " + path + ": " +
                       atomicfile::readErrorText(read.error, plist::kMaxFileBytes);
        return file;
    }
    plist::ReadResult parsed = plist::readXml(read.text);
    // Well-formed XML is not enough: a file whose root is an array counts as corrupt.
    if (parsed && parsed.value->isDictionary()) {
        file.state = SettingsFile::State::Read;
        file.values = std::move(*parsed.value->asDictionary());
        return file;
    }
    file.state = SettingsFile::State::Corrupt;
    file.problem = "the settings file " + path +
                   " is corrupt: " + (parsed ? std::string("its root is not a dictionary") : parsed.error);
    return file;
}

std::string setAside(const std::string& path, std::chrono::system_clock::time_point now, std::string& error) {
    const atomicfile::AsideResult aside = atomicfile::setAside(path, "corrupt", now);
    if (aside) return aside.path;
    // EEXIST here means that no free name was found.
    error = aside.error == EEXIST ? "too many files set aside already" : std::strerror(aside.error);
    return {};
}

}  // namespace platform
