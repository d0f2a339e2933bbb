/*
 * Registers the console logger first, then builds a file logger and sets its size, age and archive
 * limits before LCLog can hand it any record.
 */
#include "PultaroApp/foundation/logging/ApplicationLogging.h"

#include <cstdint>

#include "logcore/LCLog.h"
#include "logcore/LCLogFileManagerDefault.h"

namespace pn {

namespace {

constexpr std::uint64_t kApplicationLogSize = 5'000'000;         // bytes
constexpr double kApplicationLogRollingFrequency = 315'360'000;  // 3,650 days: in practice files roll by size
constexpr unsigned kArchivedApplicationLogs = 1;

}  // namespace

std::shared_ptr<LCFileLogger> startApplicationLogging(std::shared_ptr<LCLogger> console,
                                                      const std::string& logsFolder) {
    LCLog::addLogger(std::move(console));
    auto fileLogger = std::make_shared<LCFileLogger>(std::make_shared<LCLogFileManagerDefault>(logsFolder));
    fileLogger->setMaximumFileSize(kApplicationLogSize);
    fileLogger->setRollingFrequency(kApplicationLogRollingFrequency);
    fileLogger->logFileManager()->setMaximumNumberOfLogFiles(kArchivedApplicationLogs);
    LCLog::addLogger(fileLogger);
    // The caller shares ownership of the very logger that was registered, so settings changed
    // through this pointer act on the log in use.
    return fileLogger;
}

}  // namespace pn
