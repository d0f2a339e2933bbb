#pragma once
// The loggers that start with the program: the console and the rolling
// application log.

#include <memory>
#include <string>

#include "logcore/LCFileLogger.h"
#include "logcore/LCLogger.h"

namespace pn {

// Adds `console` (the standard-error logger, which writes only when standard
// error is a terminal), then the application log in `logsFolder`: files of at
// most 5,000,000 bytes, rolled by size in practice, one archived file kept.
// A folder that cannot be written loses only the file's records; the console
// logger goes on. Answers the application log's logger.
std::shared_ptr<LCFileLogger> startApplicationLogging(std::shared_ptr<LCLogger> console,
                                                      const std::string& logsFolder);

}  // namespace pn
