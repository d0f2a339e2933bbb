/*
 * Narrows LCFileLogger to connection records and lets a switch silence them; writing and rolling
 * stay with the base class.
 */
#include "logcore/LCFileLoggerConnections.h"

#include "logcore/LCLogFileFormatterDefaultConnections.h"

LCFileLoggerConnections::LCFileLoggerConnections()
    : LCFileLoggerConnections(std::make_shared<LCLogFileManagerDefaultConnections>()) {}

LCFileLoggerConnections::LCFileLoggerConnections(
    std::shared_ptr<LCLogFileManagerDefaultConnections> logFileManager)
    : LCFileLogger(std::move(logFileManager)) {
    // The line counter lives in this formatter, so each logger built here numbers its own lines.
    lt_setLogFormatter(std::make_shared<LCLogFileFormatterDefaultConnections>());
}

void LCFileLoggerConnections::setActivationSwitch(ActivationSwitch activationSwitch) {
    // Stored on the logging thread, where logMessage reads it, so the switch needs no lock.
    performOnLoggingThread(this, [activationSwitch](LCFileLoggerConnections& logger) {
        logger.activationSwitch_ = activationSwitch;
    });
}

void LCFileLoggerConnections::logMessage(const LCLogMessage& message) {
    if (message.logLevel != kConnectionLevel) return;
    // An unset value, "no" or "YES" leaves the log on.
    if (activationSwitch_ && activationSwitch_() == std::optional<std::string>("NO")) {
        // Switched off: numbering starts again at 1 once it is back on.
        if (const auto& formatter = lt_formatter()) formatter->setCounter(1);
        return;
    }
    LCFileLogger::logMessage(message);
}

std::shared_ptr<LCLogFileInfo> LCFileLoggerConnections::makeLogFileInfo(const std::string& path) {
    return std::make_shared<LCLogFileInfo>(path, false);
}
