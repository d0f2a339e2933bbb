#pragma once
// Connection log line: the line number (at least 8 digits), " | ", the date as
// "yyyy-MMMM-dd HH:mm:ss.SSS" with the month's full name in the current locale,
// " | ", the message. Numbering starts at 1.

#include "logcore/LCDateText.h"
#include "logcore/LCLogFormatter.h"

class LCLogFileFormatterDefaultConnections : public LCLogFormatter {
  public:
    std::optional<std::string> formatLogMessage(const LCLogMessage& message) override;
    void setCounter(long long counter) override { counter_ = counter; }

  private:
    LCDateText dateText_{"%Y-%B-%d %H:%M:%S", '.'};
    long long counter_ = 1;
};
