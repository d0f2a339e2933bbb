/*
 * Passes each record through the formatter, or takes its raw message when none is set, and hands
 * the text to syslog under a priority chosen from the flag, through one shared instance.
 */
#include "logcore/LCASLLogger.h"

#include <syslog.h>

std::shared_ptr<LCASLLogger> LCASLLogger::sharedInstance() {
    // Never destroyed: the logging thread may still use it while the process exits.
    static auto* const instance = new std::shared_ptr<LCASLLogger>(new LCASLLogger);
    return *instance;
}

LCASLLogger::LCASLLogger() { ::openlog(nullptr, LOG_PID, LOG_USER); }

int LCASLLogger::priorityForFlag(int flag) {
    switch (flag) {
        case 1:
            return LOG_ERR;
        case 2:
            return LOG_WARNING;
        case 4:
            return LOG_INFO;
        case 8:
            return LOG_DEBUG;
        default:
            return LOG_NOTICE;
    }
}

void LCASLLogger::logMessage(const LCLogMessage& message) {
    const auto& formatter = lt_formatter();
    const auto text =
        formatter ? formatter->formatLogMessage(message) : std::optional<std::string>(message.logMsg);
    // A formatter that returns no text drops the record.
    if (!text) return;
    ::syslog(priorityForFlag(message.logFlag), "%s", text->c_str());
}
