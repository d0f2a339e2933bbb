#pragma once
// The console logger: one line per record on standard error, written in one
// gathered write so that lines of other writers cannot cut into it. It writes
// only when its descriptor was a terminal when it was made.

#include <memory>
#include <string>

#include "logcore/LCAbstractLogger.h"
#include "logcore/LCDateText.h"

class LCTTYLogger : public LCAbstractLogger {
  public:
    // The logger of standard error.
    static std::shared_ptr<LCTTYLogger> sharedInstance();

    // A console logger on another terminal descriptor (tests use pseudo-terminals).
    explicit LCTTYLogger(int descriptor);

    void logMessage(const LCLogMessage& message) override;
    std::string loggerName() const override { return "logcore.ttyLogger"; }

  private:
    void writeAll(struct iovec* pieces, int count);

    int descriptor_;
    bool isaTTY_;
    LCDateText dateText_{"%Y-%m-%d %H:%M:%S", ':'};
    std::string app_;
    std::string pid_;
    std::string line_;  // reused buffer for the date
};
