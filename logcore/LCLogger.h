#pragma once
// What the logging core delivers records to. Every call except the formatter
// accessors arrives on the logging thread.

#include <memory>
#include <string>

#include "logcore/LCLogFormatter.h"
#include "logcore/LCLogMessage.h"

class LCLogger {
  public:
    virtual ~LCLogger() = default;
    virtual void logMessage(const LCLogMessage& message) = 0;
    virtual std::shared_ptr<LCLogFormatter> logFormatter() = 0;
    virtual void setLogFormatter(std::shared_ptr<LCLogFormatter> formatter) = 0;
    virtual void didAddLogger() {}
    virtual void willRemoveLogger() {}
    // Writes out whatever the logger holds back. The core calls it whenever the
    // logging thread runs out of work, before a caller waiting for delivery goes
    // on, and before the logger is removed.
    virtual void flush() {}
    virtual std::string loggerName() const = 0;
};
