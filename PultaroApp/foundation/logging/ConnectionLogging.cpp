#include "PultaroApp/foundation/logging/ConnectionLogging.h"

#include "platform/defaults/Defaults.h"

namespace pn {

namespace {

constexpr const char* kActivateConnectionLogKey = "ActivateConnectionLog";
constexpr unsigned kArchivedConnectionLogs = 1;
// Rolling moves "kovalog.txt" to the one archived copy, replacing the previous
// one: a daily age limit would throw away all but a day or two of history, so
// the log rolls by size only, as the application log does.
constexpr double kConnectionLogRollingFrequency = 315'360'000;  // 3,650 days

}  // namespace

std::shared_ptr<LCFileLoggerConnections> makeConnectionLogger(
    const platform::Defaults& defaults, std::shared_ptr<LCLogFileManagerDefaultConnections> files) {
    auto logger = std::make_shared<LCFileLoggerConnections>(std::move(files));
    logger->setRollingFrequency(kConnectionLogRollingFrequency);
    logger->logFileManager()->setMaximumNumberOfLogFiles(kArchivedConnectionLogs);
    // The logger itself stops at the text "NO" only.
    logger->setActivationSwitch([&defaults] { return defaults.string(kActivateConnectionLogKey); });
    return logger;
}

}  // namespace pn
