/*
 * Answers questions about one log file from a single statx reading that is kept for later calls,
 * and keeps the archived mark in one of two places. Marking tries the extended attribute first and
 * turns to the marker file only when the attribute is refused. Reading accepts either form, and
 * unmarking clears both. Renaming and removing the file act on its marker too, so that a marker
 * does not end up applying to another file.
 */
#include "logcore/LCLogFileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "logcore/LCLogMacros.h"

namespace {

LCLogFileInfo::Date toDate(const statx_timestamp& time) {
    using namespace std::chrono;
    return LCLogFileInfo::Date(
        duration_cast<system_clock::duration>(seconds(time.tv_sec) + nanoseconds(time.tv_nsec)));
}

// Keeps the slash, so a name can be appended directly: "/a/b.txt" gives "/a/", and a bare "b.txt"
// gives an empty string.
std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string lastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// These two errors lead to the marker file; any other counts as a real failure.
bool refusesAttributes(int error) { return error == ENOTSUP || error == EPERM; }

}  // namespace

LCLogFileInfo::LCLogFileInfo(std::string filePath, bool reportsFailures)
    : filePath_(std::move(filePath)), reportsFailures_(reportsFailures) {}

std::string LCLogFileInfo::archivedMarkerPath(const std::string& filePath) {
    // "/logs/a.txt" gives "/logs/.a.txt.archived".
    return directoryOf(filePath) + "." + lastComponent(filePath) + ".archived";
}

const std::string& LCLogFileInfo::fileName() {
    if (!fileName_) fileName_ = lastComponent(filePath_);
    return *fileName_;
}

void LCLogFileInfo::readAttributes() {
    if (attributesRead_) return;
    // Set before the call, so a failed reading is not repeated for the dates; they keep their
    // earlier values, at first the epoch.
    attributesRead_ = true;
    struct statx facts {};
    if (::statx(AT_FDCWD, filePath_.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME | STATX_SIZE,
                &facts) != 0) {
        return;
    }
    modificationDate_ = toDate(facts.stx_mtime);
    creationDate_ = (facts.stx_mask & STATX_BTIME) != 0 ? toDate(facts.stx_btime) : modificationDate_;
    // The first non-zero size is kept, even when the dates are read again after reset.
    if (fileSize_ == 0) fileSize_ = facts.stx_size;
}

LCLogFileInfo::Date LCLogFileInfo::creationDate() {
    readAttributes();
    return creationDate_;
}

LCLogFileInfo::Date LCLogFileInfo::modificationDate() {
    readAttributes();
    return modificationDate_;
}

std::uint64_t LCLogFileInfo::fileSize() {
    // Zero stands for both unread and empty, so an empty file is looked up at each call, which
    // refreshes the dates too.
    if (fileSize_ == 0) {
        attributesRead_ = false;
        readAttributes();
    }
    return fileSize_;
}

double LCLogFileInfo::age() {
    // Negative when the creation date lies ahead of the clock.
    return std::chrono::duration<double>(LCLog::loggingThread().wallNow() - creationDate()).count();
}

bool LCLogFileInfo::isArchived() {
    return hasExtendedAttributeWithName(kArchivedAttribute) ||
           ::access(archivedMarkerPath(filePath_).c_str(), F_OK) == 0;
}

bool LCLogFileInfo::setIsArchived(bool archived) {
    const std::string marker = archivedMarkerPath(filePath_);
    if (archived) {
        const int error = addExtendedAttributeWithName(kArchivedAttribute);
        if (error == 0) return true;
        if (!refusesAttributes(error)) return false;  // logged by addExtendedAttributeWithName
        // Only the marker's existence counts, so one that is already there is a success; a
        // symbolic link in its place makes the open fail.
        const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        // addExtendedAttributeWithName stays silent on a refusal, so the report comes here, once
        // both ways have failed. It carries the attribute's error, not that of the open.
        if (reportsFailures_) {
            LC_LOG_VERBOSE("LCLogFileInfo: setxattr(%s, %s): error = %i", kArchivedAttribute,
                           fileName().c_str(), error);
        }
        return false;
    }
    const int error = removeExtendedAttributeWithName(kArchivedAttribute);
    // ENODATA means there was no attribute to remove.
    const bool attributeGone = error == 0 || error == ENODATA || refusesAttributes(error);
    const bool markerGone = ::unlink(marker.c_str()) == 0 || errno == ENOENT;
    return attributeGone && markerGone;
}

void LCLogFileInfo::reset() {
    fileName_.reset();
    attributesRead_ = false;
}

void LCLogFileInfo::renameFile(const std::string& newName) {
    if (newName == fileName()) return;
    const std::string newPath = directoryOf(filePath_) + newName;
    if (::rename(filePath_.c_str(), newPath.c_str()) == 0) {
        const std::string oldMarker = archivedMarkerPath(filePath_);
        const std::string newMarker = archivedMarkerPath(newPath);
        // When the old file had no marker, one left at the new name would make the renamed file
        // look archived, so it is deleted.
        if (::rename(oldMarker.c_str(), newMarker.c_str()) != 0) ::unlink(newMarker.c_str());
    } else if (reportsFailures_) {
        // Saved first, because the calls that build the report may change errno.
        const int error = errno;
        LC_LOG_VERBOSE("LCLogFileInfo: Error renaming file (%s): %s", fileName().c_str(),
                       std::strerror(error));
    }
    filePath_ = newPath;
    reset();
}

void LCLogFileInfo::removeFile() {
    ::unlink(filePath_.c_str());
    ::unlink(archivedMarkerPath(filePath_).c_str());
}

bool LCLogFileInfo::hasExtendedAttributeWithName(const std::string& name) {
    // Size 0 asks only for the value's length; the mark's value is empty, so 0 already means
    // present.
    return ::getxattr(filePath_.c_str(), name.c_str(), nullptr, 0) >= 0;
}

int LCLogFileInfo::addExtendedAttributeWithName(const std::string& name) {
    // Flags of 0 create or replace, so marking a file twice succeeds.
    if (::setxattr(filePath_.c_str(), name.c_str(), "", 0, 0) == 0) return 0;
    const int error = errno;
    if (reportsFailures_ && !refusesAttributes(error)) {
        LC_LOG_VERBOSE("LCLogFileInfo: setxattr(%s, %s): error = %i", name.c_str(), fileName().c_str(),
                       error);
    }
    return error;
}

int LCLogFileInfo::removeExtendedAttributeWithName(const std::string& name) {
    if (::removexattr(filePath_.c_str(), name.c_str()) == 0) return 0;
    const int error = errno;
    if (reportsFailures_ && error != ENODATA && !refusesAttributes(error)) {
        LC_LOG_VERBOSE("LCLogFileInfo: removexattr(%s, %s): error = %i", name.c_str(), fileName().c_str(),
                       error);
    }
    return error;
}
