#pragma once
// Shapes one record into the text a logger writes.

#include <optional>
#include <string>

#include "logcore/LCLogMessage.h"

class LCLogFormatter {
  public:
    virtual ~LCLogFormatter() = default;
    // The line without its line feed; nothing means the record is not written.
    virtual std::optional<std::string> formatLogMessage(const LCLogMessage& message) = 0;
    // Next line number, for formatters that number their lines.
    virtual void setCounter(long long /*counter*/) {}
};
