#pragma once
// The system-log logger: each record goes to syslog(3) with a priority that
// follows its flag.

#include <memory>
#include <string>

#include "logcore/LCAbstractLogger.h"

class LCASLLogger : public LCAbstractLogger {
  public:
    static std::shared_ptr<LCASLLogger> sharedInstance();

    // 1 error, 2 warning, 4 information, 8 debug; anything else (connection
    // events among them) is a notice.
    static int priorityForFlag(int flag);

    void logMessage(const LCLogMessage& message) override;
    std::string loggerName() const override { return "logcore.aslLogger"; }

  private:
    LCASLLogger();
};
