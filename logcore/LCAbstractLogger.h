#pragma once
// Base of every logger: keeps the formatter, which belongs to the logging thread.
// Loggers are shared objects (std::make_shared): work carried to the logging
// thread keeps its logger alive until it has run.

#include <memory>

#include "logcore/LCLogger.h"

class LCAbstractLogger : public LCLogger, public std::enable_shared_from_this<LCAbstractLogger> {
  public:
    void logMessage(const LCLogMessage& message) override;
    // From another thread the getter waits for the logging thread; the setter never waits.
    std::shared_ptr<LCLogFormatter> logFormatter() override;
    void setLogFormatter(std::shared_ptr<LCLogFormatter> formatter) override;

  protected:
    // The formatter as the logging thread sees it.
    const std::shared_ptr<LCLogFormatter>& lt_formatter() const { return formatter_; }
    void lt_setLogFormatter(std::shared_ptr<LCLogFormatter> formatter);
    // Runs `work` on the logging thread without waiting (at once when already there),
    // holding this logger until it has run.
    template <typename Self, typename Work>
    void performOnLoggingThread(Self* self, Work work);

  private:
    std::shared_ptr<LCLogFormatter> formatter_;
};

#include "logcore/LCLog.h"

template <typename Self, typename Work>
void LCAbstractLogger::performOnLoggingThread(Self* self, Work work) {
    auto& thread = LCLog::loggingThread();
    if (thread.isCurrent()) {
        work(*self);
        return;
    }
    auto keep = std::static_pointer_cast<Self>(self->shared_from_this());
    thread.perform([keep, work]() mutable { work(*keep); });
}
