#pragma once
// The logging core: every log site hands it a record, and one logging thread of
// its own delivers the records, in order, to every registered logger in the
// order the loggers were added. At most kMaximumQueueSize records wait for
// delivery; callers beyond that block and are let go in the order they came.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "logcore/LCLogMessage.h"
#include "logcore/LCLogger.h"
#include "logcore/LCLoggingThread.h"

class LCLog {
  public:
    static constexpr int kMaximumQueueSize = 1000;

    // The one entry of every log site (see LCLogMacros.h). Errors pass sync = true
    // and return only after every logger has written them. A null format does nothing.
    static void log(bool sync, int level, int flag, int context, const char* file, const char* function,
                    int line, const char* format, ...) __attribute__((format(printf, 8, 9)));
    static void queueLogMessage(std::unique_ptr<LCLogMessage> message, bool synchronously);

    // Changes to the logger list are carried to the logging thread without waiting;
    // records logged afterwards see them. Null loggers are ignored.
    static void addLogger(std::shared_ptr<LCLogger> logger);
    static void removeLogger(const std::shared_ptr<LCLogger>& logger);
    static void removeAllLoggers();

    // Returns once every record queued before the call has been delivered.
    static void flushLog();
    static void applicationWillTerminate();

    static LCLoggingThread& loggingThread();

    // Per-class log levels. No class of this program registers one, so the lists
    // are empty and every level is -1.
    static bool isRegisteredClass(std::string_view className);
    static std::vector<std::string> registeredClassNames();
    static int logLevelForClass(std::string_view className);
    static void setLogLevelForClass(int level, std::string_view className);

    // Callers currently held back by a full queue; lets tests wait for that state.
    static std::size_t blockedCallerCount();
    static void waitForBlockedCallers(std::size_t count);
};
