#pragma once
// Application log line: "yyyy/MM/dd HH:mm:ss:SSS", two blanks, the message.

#include "logcore/LCDateText.h"
#include "logcore/LCLogFormatter.h"

class LCLogFileFormatterDefault : public LCLogFormatter {
  public:
    std::optional<std::string> formatLogMessage(const LCLogMessage& message) override;

  private:
    LCDateText dateText_{"%Y/%m/%d %H:%M:%S", ':'};
};
