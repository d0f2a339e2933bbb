/*
 * Keeps the formatter on the logging thread alone, so it needs no lock: reads and changes from
 * other threads are carried there.
 */
#include "logcore/LCAbstractLogger.h"

void LCAbstractLogger::logMessage(const LCLogMessage&) {}

std::shared_ptr<LCLogFormatter> LCAbstractLogger::logFormatter() {
    auto& thread = LCLog::loggingThread();
    // Already there, the field is read directly, since waiting for its own thread would never end.
    if (thread.isCurrent()) return formatter_;
    std::shared_ptr<LCLogFormatter> answer;
    // The semaphore the logging thread releases orders its write before our read.
    thread.performAndWait([this, &answer] { answer = formatter_; });
    return answer;
}

void LCAbstractLogger::setLogFormatter(std::shared_ptr<LCLogFormatter> formatter) {
    performOnLoggingThread(this, [formatter](LCAbstractLogger& logger) mutable {
        logger.lt_setLogFormatter(std::move(formatter));
    });
}

void LCAbstractLogger::lt_setLogFormatter(std::shared_ptr<LCLogFormatter> formatter) {
    formatter_ = std::move(formatter);
}
