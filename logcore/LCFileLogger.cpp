#include "logcore/LCFileLogger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "logcore/LCLogFileFormatterDefault.h"
#include "logcore/LCLogFileManagerDefault.h"
#include "logcore/LCLogMacros.h"

namespace {

// Age checks come at least daily, so far-off dates never overflow a clock.
constexpr double kLongestTimerWait = 86'400;
// Gathered lines are written at the latest when they reach this size.
constexpr std::size_t kLargestPendingWrite = 64 * 1024;

}  // namespace

LCFileLogger::LCFileLogger() : LCFileLogger(std::make_shared<LCLogFileManagerDefault>()) {}

LCFileLogger::LCFileLogger(std::shared_ptr<LCLogFileManager> logFileManager)
    : logFileManager_(std::move(logFileManager)) {
    lt_setLogFormatter(std::make_shared<LCLogFileFormatterDefault>());
}

LCFileLogger::~LCFileLogger() {
    closeFile();  // writes out what is gathered
    // Elsewhere the pending timer finds this logger gone and does nothing.
    if (rollingTimer_ != 0 && LCLog::loggingThread().isCurrent())
        LCLog::loggingThread().cancelTimer(rollingTimer_);
}

std::uint64_t LCFileLogger::maximumFileSize() {
    std::uint64_t answer = 0;
    LCLog::loggingThread().performAndWait([this, &answer] { answer = maximumFileSize_; });
    return answer;
}

void LCFileLogger::setMaximumFileSize(std::uint64_t bytes) {
    performOnLoggingThread(this, [bytes](LCFileLogger& logger) {
        logger.maximumFileSize_ = bytes;
        logger.maybeRollLogFileDueToSize();
    });
}

double LCFileLogger::rollingFrequency() {
    double answer = 0;
    LCLog::loggingThread().performAndWait([this, &answer] { answer = rollingFrequency_; });
    return answer;
}

void LCFileLogger::setRollingFrequency(double seconds) {
    performOnLoggingThread(this, [seconds](LCFileLogger& logger) {
        logger.rollingFrequency_ = seconds;
        logger.maybeRollLogFileDueToAge();
    });
}

void LCFileLogger::rollLogFile() {
    performOnLoggingThread(this, [](LCFileLogger& logger) { logger.rollLogFileNow(); });
}

std::shared_ptr<LCLogFileInfo> LCFileLogger::makeLogFileInfo(const std::string& path) {
    return std::make_shared<LCLogFileInfo>(path);
}

std::shared_ptr<LCLogFileInfo> LCFileLogger::currentLogFileInfo() {
    if (currentLogFileInfo_) return currentLogFileInfo_;
    const auto infos = logFileManager_->sortedLogFileInfos();
    if (!infos.empty() && !infos.front()->isArchived() &&
        !givenUpPaths_.contains(infos.front()->filePath())) {
        const auto& newest = infos.front();
        // A new launch continues the last file while it is small and young enough.
        if (newest->fileSize() < maximumFileSize_ && newest->age() < rollingFrequency_) {
            currentLogFileInfo_ = newest;
            logFileManager_->didContinueLogFile(newest->filePath());
        } else {
            archive(*newest);
            logFileManager_->didArchiveLogFile(newest->filePath());
        }
    }
    if (!currentLogFileInfo_) currentLogFileInfo_ = makeLogFileInfo(logFileManager_->createNewLogFile());
    return currentLogFileInfo_;
}

int LCFileLogger::currentLogFileHandle() {
    if (fd_ >= 0) return fd_;
    const auto info = currentLogFileInfo();
    fd_ = ::open(info->filePath().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) {
        // The record is lost. Choose afresh next time: the file or its folder may
        // have gone and can be made again.
        currentLogFileInfo_.reset();
        return -1;
    }
    struct stat facts {};
    const bool known = ::fstat(fd_, &facts) == 0;
    offset_ = known ? static_cast<std::uint64_t>(facts.st_size) : 0;
    // For the user only, exactly: made under any umask, or by an older build
    // and continued now.
    if (known && (facts.st_mode & 07777) != 0600) ::fchmod(fd_, 0600);
    scheduleTimerToRollLogFileDueToAge();
    return fd_;
}

void LCFileLogger::logMessage(const LCLogMessage& message) {
    const auto& formatter = lt_formatter();
    auto line = formatter ? formatter->formatLogMessage(message) : std::optional<std::string>(message.logMsg);
    if (!line) return;
    if (line->empty() || line->back() != '\n') line->push_back('\n');
    writeLine(std::move(*line));
}

void LCFileLogger::writeLine(std::string line) {
    if (currentLogFileHandle() < 0) return;
    pending_ += line;
    offset_ += line.size();
    if (pending_.size() >= kLargestPendingWrite) flush();
    maybeRollLogFileDueToSize();
}

void LCFileLogger::flush() {
    if (pending_.empty()) return;
    if (fd_ < 0) {
        pending_.clear();
        return;
    }
    // A line cut short by an earlier failure is ended first, so that no two
    // records ever share a line.
    if (lineCut_) {
        pending_.insert(pending_.begin(), '\n');
        ++offset_;
    }
    std::size_t written = 0;
    int error = 0;
    while (written < pending_.size()) {
        const ssize_t count = ::write(fd_, pending_.data() + written, pending_.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        written += static_cast<std::size_t>(count);
    }
    if (error == 0) {
        lineCut_ = false;
        writeFailureReported_ = false;
    } else {
        // Earlier lines stay as they are; the lines not written are lost.
        offset_ -= pending_.size() - written;
        if (written > 0) lineCut_ = pending_[written - 1] != '\n';
        // Reported once until writing works again: the report is a record for this very file.
        if (!writeFailureReported_) {
            writeFailureReported_ = true;
            LC_LOG_ERROR("LCFileLogger: Error writing %s: %s",
                         currentLogFileInfo_ ? currentLogFileInfo_->fileName().c_str() : "",
                         std::strerror(error));
        }
    }
    pending_.clear();
}

void LCFileLogger::scheduleTimerToRollLogFileDueToAge() {
    auto& thread = LCLog::loggingThread();
    if (rollingTimer_ != 0) thread.cancelTimer(rollingTimer_);
    rollingTimer_ = 0;
    if (!currentLogFileInfo_ || std::isnan(rollingFrequency_)) return;
    const double wait = std::clamp(rollingFrequency_ - currentLogFileInfo_->age(), 0.0, kLongestTimerWait);
    const auto delay =
        std::chrono::duration_cast<LCLoggingThread::Clock::duration>(std::chrono::duration<double>(wait));
    std::weak_ptr<LCAbstractLogger> weak = weak_from_this();
    rollingTimer_ = thread.scheduleTimer(delay, [weak] {
        if (auto self = weak.lock()) {
            auto& logger = static_cast<LCFileLogger&>(*self);
            logger.rollingTimer_ = 0;
            logger.maybeRollLogFileDueToAge();
        }
    });
}

void LCFileLogger::maybeRollLogFileDueToAge() {
    if (currentLogFileInfo_ && currentLogFileInfo_->age() >= rollingFrequency_) {
        rollLogFileNow();
    } else {
        scheduleTimerToRollLogFileDueToAge();
    }
}

void LCFileLogger::maybeRollLogFileDueToSize() {
    if (fd_ >= 0 && offset_ >= maximumFileSize_) rollLogFileNow();
}

void LCFileLogger::closeFile() {
    flush();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void LCFileLogger::rollLogFileNow() {
    closeFile();
    if (rollingTimer_ != 0) LCLog::loggingThread().cancelTimer(rollingTimer_);
    rollingTimer_ = 0;
    if (!currentLogFileInfo_) return;
    archive(*currentLogFileInfo_);
    logFileManager_->didRollAndArchiveLogFile(currentLogFileInfo_->filePath());
    currentLogFileInfo_.reset();
}

void LCFileLogger::archive(LCLogFileInfo& info) {
    // The failure is reported once, by the info: a report is a record for this
    // very logger, and trying the same file again would report again, for ever.
    if (!info.setIsArchived(true)) givenUpPaths_.insert(info.filePath());
}
