#pragma once
// Shared helpers of the logging-core tests: a logger that records what it is
// given, and file reading. Scratch folders are TempFolder (tests/support).

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "logcore/LCAbstractLogger.h"
#include "logcore/LCLog.h"
#include "logcore/LCLogFileManagerDefault.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"

namespace logtest {

using testing_support::readFile;
using testing_support::writeFile;

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// Names in a folder, hidden ones included, sorted.
inline std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Records the messages it is given, in order.
class RecordingLogger : public LCAbstractLogger {
  public:
    explicit RecordingLogger(std::string name = "recorder") : name_(std::move(name)) {}
    void logMessage(const LCLogMessage& message) override {
        std::lock_guard lock(mutex_);
        messages_.push_back(message.logMsg);
    }
    std::vector<std::string> messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    std::size_t countContaining(const std::string& part) const {
        std::lock_guard lock(mutex_);
        return std::count_if(messages_.begin(), messages_.end(),
                             [&](const std::string& m) { return m.find(part) != std::string::npos; });
    }
    std::string loggerName() const override { return name_; }

  private:
    std::string name_;
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
};

// Lists the file at `datedLatest` first, as a file dated after all others
// would be (made by another process, or by this one before the clock was set
// back); creation dates cannot be set by a test.
class DatedLatestManager : public LCLogFileManagerDefault {
  public:
    using LCLogFileManagerDefault::LCLogFileManagerDefault;
    std::string datedLatest;

    std::vector<std::shared_ptr<LCLogFileInfo>> sortedLogFileInfos() override {
        auto infos = LCLogFileManagerDefault::sortedLogFileInfos();
        std::stable_partition(infos.begin(), infos.end(),
                              [this](const auto& info) { return info->filePath() == datedLatest; });
        return infos;
    }
};

// Each test starts and ends with no loggers and nothing in flight.
inline unsigned modeOf(const std::string& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 ? facts.st_mode & 07777 : 0;
}

// Sets the process's umask for the life of the object.
class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

  private:
    mode_t previous_;
};

inline void resetLogging() {
    LCLog::removeAllLoggers();
    LCLog::flushLog();
}

}  // namespace logtest
