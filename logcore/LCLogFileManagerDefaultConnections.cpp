#include "logcore/LCLogFileManagerDefaultConnections.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "logcore/LCLogsDirectory.h"

LCLogFileManagerDefaultConnections::LCLogFileManagerDefaultConnections()
    : LCLogFileManagerDefaultConnections(logcore::defaultLogsDirectory()) {}

LCLogFileManagerDefaultConnections::LCLogFileManagerDefaultConnections(std::string logsDirectory)
    : LCLogFileManagerDefault(std::move(logsDirectory), false) {}

bool LCLogFileManagerDefaultConnections::isLogFile(std::string_view fileName) const {
    return fileName == kFileName;
}

std::string LCLogFileManagerDefaultConnections::createNewLogFile() {
    logsDirectory();
    const std::string path = pathInFolder(kFileName);
    // An archived file under the live name (left by an older build) is moved
    // aside rather than appended to.
    if (::access(path.c_str(), F_OK) == 0 && LCLogFileInfo(path, false).isArchived()) moveToArchive(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);  // for the user only, exactly, whatever the umask
        ::close(fd);
    }
    return path;
}

void LCLogFileManagerDefaultConnections::deleteOldLogFiles() {
    if (maximumNumberOfLogFiles() == 0) LCLogFileInfo(pathInFolder(kArchivedFileName), false).removeFile();
}

void LCLogFileManagerDefaultConnections::didArchiveLogFile(const std::string& path) { moveToArchive(path); }

void LCLogFileManagerDefaultConnections::didRollAndArchiveLogFile(const std::string& path) {
    moveToArchive(path);
}

void LCLogFileManagerDefaultConnections::moveToArchive(const std::string& path) {
    // rename() replaces the previous archived copy in one step.
    LCLogFileInfo(path, false).renameFile(std::string(kArchivedFileName));
    deleteOldLogFiles();
}
