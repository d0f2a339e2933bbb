#pragma once
// Finds, names, creates and prunes the files of one log.

#include <memory>
#include <string>
#include <vector>

#include "logcore/LCLogFileInfo.h"

class LCLogFileManager {
  public:
    virtual ~LCLogFileManager() = default;

    virtual std::string logsDirectory() = 0;
    virtual std::vector<std::string> unsortedLogFilePaths() = 0;
    virtual std::vector<std::string> unsortedLogFileNames() = 0;
    virtual std::vector<std::shared_ptr<LCLogFileInfo>> unsortedLogFileInfos() = 0;
    // Newest first.
    virtual std::vector<std::string> sortedLogFilePaths() = 0;
    virtual std::vector<std::string> sortedLogFileNames() = 0;
    virtual std::vector<std::shared_ptr<LCLogFileInfo>> sortedLogFileInfos() = 0;
    // Answers the path of a new, empty file to write to.
    virtual std::string createNewLogFile() = 0;
    // Archived files kept beside the file in use.
    virtual unsigned maximumNumberOfLogFiles() const = 0;
    virtual void setMaximumNumberOfLogFiles(unsigned count) = 0;

    // Told when the logger archived the file at `path`: at launch (a file too
    // big or too old to continue) and when it rolls.
    virtual void didArchiveLogFile(const std::string& /*path*/) {}
    virtual void didRollAndArchiveLogFile(const std::string& /*path*/) {}
    // Told when a launch goes on writing the existing file at `path`.
    virtual void didContinueLogFile(const std::string& /*path*/) {}
};
