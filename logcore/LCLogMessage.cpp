/*
 * Fills a log record and derives its display texts. The constructor and assign() both stamp the
 * current time and the kernel number of the thread they run on, so they belong on the thread that
 * logs. The thread, file and method texts are worked out on first read and then cached without a
 * lock; assign() drops these caches along with the old contents.
 */
#include "logcore/LCLogMessage.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

namespace logcore {

std::uint32_t currentKernelThreadID() {
    // The system call runs once per thread; later records of the same thread reuse the number.
    thread_local const auto id = static_cast<std::uint32_t>(::syscall(SYS_gettid));
    return id;
}

}  // namespace logcore

LCLogMessage::LCLogMessage(std::string text, int level, int flag, int context, const char* sourceFile,
                           const char* sourceFunction, int line)
    : logLevel(level),
      logFlag(flag),
      logContext(context),
      logMsg(std::move(text)),
      timestamp(std::chrono::system_clock::now()),
      file(sourceFile),
      function(sourceFunction),
      lineNumber(line),
      machThreadID(logcore::currentKernelThreadID()) {}

void LCLogMessage::assign(std::string_view text, int level, int flag, int context, const char* sourceFile,
                          const char* sourceFunction, int line) {
    logLevel = level;
    logFlag = flag;
    logContext = context;
    logMsg.assign(text);
    timestamp = std::chrono::system_clock::now();
    file = sourceFile;
    function = sourceFunction;
    lineNumber = line;
    machThreadID = logcore::currentKernelThreadID();
    // These texts derive from the fields overwritten above; kept, they would still describe the
    // previous record.
    threadID_.reset();
    fileName_.reset();
    methodName_.reset();
}

const std::string& LCLogMessage::threadID() const {
    if (!threadID_) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(machThreadID));
        threadID_ = text;
    }
    return *threadID_;
}

const std::string& LCLogMessage::fileName() const {
    if (!fileName_) {
        std::string_view path = file != nullptr ? file : "";
        const auto slash = path.rfind('/');
        if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
        // Only a dot behind the last slash starts an extension; a bare "name.cpp"
        // gives the same "name" as "dir/name.cpp".
        const auto dot = path.rfind('.');
        // "src/Foo.test.cpp" gives "Foo.test", as just the last extension goes; a null file gives
        // the empty text.
        if (dot != std::string_view::npos) path = path.substr(0, dot);
        fileName_ = std::string(path);
    }
    return *fileName_;
}

const std::optional<std::string>& LCLogMessage::methodName() const {
    if (!methodName_) {
        // The outer optional says whether this has been worked out, the inner one whether there is
        // a name, so a null function is cached too.
        methodName_ = function != nullptr ? std::optional<std::string>(function) : std::nullopt;
    }
    return *methodName_;
}
