#include "logcore/LCLogFileManagerDefault.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "logcore/LCLog.h"
#include "logcore/LCLogMacros.h"
#include "logcore/LCLogsDirectory.h"

namespace {

constexpr std::string_view kPrefix = "kovalog-";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr int kMaximumNameDraws = 64;

// mkdir -p, the last folder for its owner only (its parents as usual);
// answers 0 or the errno of the failure.
int makeFolders(const std::string& path) {
    std::string partial;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto end = slash == std::string::npos ? path.size() : slash;
        partial = path.substr(0, end);
        start = end + 1;
        if (partial.empty()) continue;
        const mode_t mode = end == path.size() ? 0700 : 0755;
        if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return errno;
    }
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0) return errno;
    if (!S_ISDIR(facts.st_mode)) return ENOTDIR;
    // The logs tell what the user did and with whom: only the user reads
    // them, whatever the umask (or an older build) made of the folder. A
    // folder of someone else's is left as it is.
    if ((facts.st_mode & 07777) != 0700) ::chmod(path.c_str(), 0700);
    return 0;
}

}  // namespace

LCLogFileManagerDefault::LCLogFileManagerDefault()
    : LCLogFileManagerDefault(logcore::defaultLogsDirectory()) {}

LCLogFileManagerDefault::LCLogFileManagerDefault(std::string logsDirectory)
    : LCLogFileManagerDefault(std::move(logsDirectory), true) {}

LCLogFileManagerDefault::LCLogFileManagerDefault(std::string logsDirectory, bool reportsFailures)
    : logsDirectory_(std::move(logsDirectory)), reportsFailures_(reportsFailures) {}

std::string LCLogFileManagerDefault::logsDirectory() {
    const int error = makeFolders(logsDirectory_);
    if (error == 0) {
        folderFailureReported_ = false;
    } else if (reportsFailures_ && !folderFailureReported_) {
        // Once only: the report is itself a record that the file logger tries to
        // write, which would otherwise report again, for ever.
        folderFailureReported_ = true;
        LC_LOG_VERBOSE("LCFileLogManagerDefault: Error creating logsDirectory: %s", std::strerror(error));
    }
    return logsDirectory_;
}

bool LCLogFileManagerDefault::isLogFile(std::string_view fileName) const {
    if (fileName.size() < kPrefix.size() + 6 || fileName.substr(0, kPrefix.size()) != kPrefix) return false;
    return fileName.substr(kPrefix.size(), 6).find_first_not_of(kHexDigits) == std::string_view::npos;
}

std::string LCLogFileManagerDefault::pathInFolder(std::string_view fileName) {
    return logsDirectory_ + "/" + std::string(fileName);
}

std::vector<std::string> LCLogFileManagerDefault::unsortedLogFileNames() {
    std::vector<std::string> names;
    DIR* folder = ::opendir(logsDirectory().c_str());
    if (folder == nullptr) return names;
    while (const dirent* entry = ::readdir(folder)) {
        if (!isLogFile(entry->d_name)) continue;
        // Only plain files: never follow a link or write into a folder.
        struct stat facts {};
        if (::fstatat(::dirfd(folder), entry->d_name, &facts, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(facts.st_mode)) {
            continue;
        }
        names.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    return names;
}

std::vector<std::string> LCLogFileManagerDefault::unsortedLogFilePaths() {
    std::vector<std::string> paths;
    for (const auto& name : unsortedLogFileNames()) paths.push_back(pathInFolder(name));
    return paths;
}

std::vector<std::shared_ptr<LCLogFileInfo>> LCLogFileManagerDefault::unsortedLogFileInfos() {
    std::vector<std::shared_ptr<LCLogFileInfo>> infos;
    for (const auto& path : unsortedLogFilePaths())
        infos.push_back(std::make_shared<LCLogFileInfo>(path, reportsFailures_));
    return infos;
}

std::vector<std::shared_ptr<LCLogFileInfo>> LCLogFileManagerDefault::sortedLogFileInfos() {
    struct Key {
        std::shared_ptr<LCLogFileInfo> info;
        LCLogFileInfo::Date created;
        bool archived;
        std::uint64_t madeHere;  // 0 for files of earlier launches
        LCLogFileInfo::Date modified;
    };
    std::vector<Key> keys;
    for (auto& info : unsortedLogFileInfos()) {
        const auto made = creationOrder_.find(info->filePath());
        keys.push_back({info, info->creationDate(), info->isArchived(),
                        made == creationOrder_.end() ? 0 : made->second, info->modificationDate()});
    }
    // Newest creation first. File-system dates move in clock ticks, so files made
    // in quick succession tie: the order in which this process made them then
    // decides, then an unarchived file (the one in use) comes first, then the
    // last change.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.created != b.created) return a.created > b.created;
        if (a.madeHere != b.madeHere) return a.madeHere > b.madeHere;
        if (a.archived != b.archived) return !a.archived;
        return a.modified > b.modified;
    });
    std::vector<std::shared_ptr<LCLogFileInfo>> infos;
    for (auto& key : keys) infos.push_back(std::move(key.info));
    return infos;
}

std::vector<std::string> LCLogFileManagerDefault::sortedLogFilePaths() {
    std::vector<std::string> paths;
    for (const auto& info : sortedLogFileInfos()) paths.push_back(info->filePath());
    return paths;
}

std::vector<std::string> LCLogFileManagerDefault::sortedLogFileNames() {
    std::vector<std::string> names;
    for (const auto& info : sortedLogFileInfos()) names.push_back(info->fileName());
    return names;
}

std::string LCLogFileManagerDefault::generateShortUUID() {
    // The first six characters of a random UUID's text are six random hex digits.
    std::random_device source;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string text;
    for (int i = 0; i < 6; ++i) text += kHexDigits[digit(source)];
    return text;
}

void LCLogFileManagerDefault::noteCreated(const std::string& path) { creationOrder_[path] = nextCreation_++; }

std::string LCLogFileManagerDefault::createNewLogFile() {
    const std::string folder = logsDirectory();
    std::string path;
    fileInUse_.clear();
    for (int draw = 0; draw < kMaximumNameDraws; ++draw) {
        path = folder + "/" + std::string(kPrefix) + generateShortUUID() + ".txt";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);  // exactly, whatever the umask took away
            ::close(fd);
            // A marker left behind by an earlier file of the same name must not archive this one.
            LCLogFileInfo(path, false).setIsArchived(false);
            noteCreated(path);
            fileInUse_ = path;
            break;
        }
        if (errno != EEXIST) break;  // the logger finds out when it opens the file
    }
    deleteOldLogFiles();
    return path;
}

void LCLogFileManagerDefault::didContinueLogFile(const std::string& path) { fileInUse_ = path; }

void LCLogFileManagerDefault::deleteOldLogFiles() {
    auto infos = sortedLogFileInfos();
    // The newest file, when unarchived, is being written or is the one a launch
    // continues, and is not counted; nor is the file this process writes,
    // wherever its date puts it. Any other unarchived file is one whose mark
    // could not be set; it counts like an archived one, so that such files
    // cannot pile up.
    if (!infos.empty() && !infos.front()->isArchived()) infos.erase(infos.begin());
    std::erase_if(infos, [this](const std::shared_ptr<LCLogFileInfo>& info) {
        return info->filePath() == fileInUse_ && !info->isArchived();
    });
    for (std::size_t i = maximumNumberOfLogFiles(); i < infos.size(); ++i) {
        infos[i]->removeFile();
        creationOrder_.erase(infos[i]->filePath());
    }
}

void LCLogFileManagerDefault::setMaximumNumberOfLogFiles(unsigned count) {
    if (maximumNumberOfLogFiles_.exchange(count) == count) return;
    auto& thread = LCLog::loggingThread();
    if (thread.isCurrent()) {
        deleteOldLogFiles();
        return;
    }
    thread.perform([self = shared_from_this()] { self->deleteOldLogFiles(); });
}
