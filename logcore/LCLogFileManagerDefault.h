#pragma once
// The application log's files: "kovalog-XXXXXX.txt" (six upper-case hexadecimal
// digits of a fresh UUID) in the logs folder.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "logcore/LCLogFileManager.h"

class LCLogFileManagerDefault : public LCLogFileManager,
                                public std::enable_shared_from_this<LCLogFileManagerDefault> {
  public:
    LCLogFileManagerDefault();  // the folder of this process (logcore::defaultLogsDirectory)
    explicit LCLogFileManagerDefault(std::string logsDirectory);

    // Creates the folder when it is missing; a failure is logged once until the
    // folder can be made again. Answers the path either way.
    std::string logsDirectory() override;
    virtual bool isLogFile(std::string_view fileName) const;

    std::vector<std::string> unsortedLogFilePaths() override;
    std::vector<std::string> unsortedLogFileNames() override;
    std::vector<std::shared_ptr<LCLogFileInfo>> unsortedLogFileInfos() override;
    std::vector<std::string> sortedLogFilePaths() override;
    std::vector<std::string> sortedLogFileNames() override;
    std::vector<std::shared_ptr<LCLogFileInfo>> sortedLogFileInfos() override;

    virtual std::string generateShortUUID();
    std::string createNewLogFile() override;
    void didContinueLogFile(const std::string& path) override;
    // Keeps the file in use (the one this manager last made, or the one the
    // logger continues), the newest file when it is unarchived (a file another
    // launch writes or will continue) and, beside them, the newest
    // maximumNumberOfLogFiles other files; removes the rest.
    virtual void deleteOldLogFiles();

    unsigned maximumNumberOfLogFiles() const override { return maximumNumberOfLogFiles_; }
    // A change prunes at once, on the logging thread. Called from another
    // thread, the manager must be held by a std::shared_ptr (the queued pruning
    // keeps it alive); otherwise this throws std::bad_weak_ptr.
    void setMaximumNumberOfLogFiles(unsigned count) override;

  protected:
    LCLogFileManagerDefault(std::string logsDirectory, bool reportsFailures);
    bool reportsFailures() const { return reportsFailures_; }
    std::string pathInFolder(std::string_view fileName);
    // Records that this manager made the file now, for ordering files whose
    // creation dates fall within one tick of the file-system clock.
    void noteCreated(const std::string& path);

  private:
    std::string logsDirectory_;
    bool reportsFailures_;
    bool folderFailureReported_ = false;
    std::atomic<unsigned> maximumNumberOfLogFiles_{5};
    std::map<std::string, std::uint64_t> creationOrder_;
    std::uint64_t nextCreation_ = 1;
    // Spared by path: creation dates alone cannot tell it once the clock was
    // set back or another process made a file after it.
    std::string fileInUse_;
};
