#pragma once
// One log record: made on the caller's thread, then read by the loggers on the
// logging thread. The derived texts are made on first use by the thread that
// reads them; a record is only ever read by one thread at a time.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class LCLogMessage {
  public:
    LCLogMessage(std::string logMsg, int level, int flag, int context, const char* file, const char* function,
                 int line);

    // Makes this a new record of the calling thread, reusing its storage.
    void assign(std::string_view logMsg, int level, int flag, int context, const char* file,
                const char* function, int line);

    int logLevel;
    int logFlag;
    int logContext;
    std::string logMsg;
    std::chrono::system_clock::time_point timestamp;
    const char* file;      // borrowed: a literal of the log site
    const char* function;  // borrowed: a literal of the log site
    int lineNumber;
    std::uint32_t machThreadID;  // kernel thread number of the caller

    // machThreadID as lower-case hexadecimal.
    const std::string& threadID() const;
    // Last path component of `file` without its extension.
    const std::string& fileName() const;
    // `function` as text; empty when the site gave none.
    const std::optional<std::string>& methodName() const;

  private:
    mutable std::optional<std::string> threadID_;
    mutable std::optional<std::string> fileName_;
    mutable std::optional<std::optional<std::string>> methodName_;
};

namespace logcore {

// The kernel's number of the calling thread (cached per thread).
std::uint32_t currentKernelThreadID();

}  // namespace logcore
