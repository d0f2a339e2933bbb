#pragma once
// Writes every record as one line into the current log file and rolls to a new
// file when the current one reaches its size or age limit. All file work runs
// on the logging thread. Lines of one run of the logging thread's work are
// gathered and written together (see flush).

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "logcore/LCAbstractLogger.h"
#include "logcore/LCLogFileInfo.h"
#include "logcore/LCLogFileManager.h"
#include "logcore/LCLoggingThread.h"

class LCFileLogger : public LCAbstractLogger {
  public:
    static constexpr std::uint64_t kDefaultMaximumFileSize = 1'048'576;
    static constexpr double kDefaultRollingFrequency = 86'400;  // seconds

    LCFileLogger();  // the application log in this process's logs folder
    explicit LCFileLogger(std::shared_ptr<LCLogFileManager> logFileManager);
    ~LCFileLogger() override;

    // Getters from another thread wait for the logging thread; setters never wait.
    std::uint64_t maximumFileSize();
    void setMaximumFileSize(std::uint64_t bytes);
    double rollingFrequency();
    void setRollingFrequency(double seconds);
    // Archives the current file; the next record starts a new one.
    void rollLogFile();

    const std::shared_ptr<LCLogFileManager>& logFileManager() const { return logFileManager_; }

    void logMessage(const LCLogMessage& message) override;
    void flush() override;
    std::string loggerName() const override { return "logcore.fileLogger"; }

    // Logging thread only: the file being written (chosen or created on demand)
    // and its descriptor (-1 when it cannot be opened).
    std::shared_ptr<LCLogFileInfo> currentLogFileInfo();
    int currentLogFileHandle();

  protected:
    virtual std::shared_ptr<LCLogFileInfo> makeLogFileInfo(const std::string& path);

  private:
    void writeLine(std::string line);
    void scheduleTimerToRollLogFileDueToAge();
    void maybeRollLogFileDueToAge();
    void maybeRollLogFileDueToSize();
    void rollLogFileNow();
    void closeFile();
    void archive(LCLogFileInfo& info);

    const std::shared_ptr<LCLogFileManager> logFileManager_;
    std::shared_ptr<LCLogFileInfo> currentLogFileInfo_;
    int fd_ = -1;
    std::uint64_t offset_ = 0;  // bytes in the current file, gathered lines included
    std::string pending_;       // gathered lines not yet written
    LCLoggingThread::TimerID rollingTimer_ = 0;
    std::uint64_t maximumFileSize_ = kDefaultMaximumFileSize;
    double rollingFrequency_ = kDefaultRollingFrequency;
    bool lineCut_ = false;  // a failed write left part of a line behind
    bool writeFailureReported_ = false;
    // Files whose archived mark could not be set: neither continued nor marked
    // again in this run.
    std::set<std::string> givenUpPaths_;
};
