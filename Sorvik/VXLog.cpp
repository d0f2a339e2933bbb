// The dated error and warning logs, size-limited by "LogMaxSize" of the
// "FEATURE" section of config.ini.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "Sorvik/Clock.h"
#include "Sorvik/Internal.h"
#include "Sorvik/LogFiles.h"

namespace {

std::once_flag initialised;
std::mutex logMutex;
// 0 means no limit, and a negative setting is turned into 0. It is read once, before the first
// line is written, so a later change to config.ini has no effect on a running process.
long long logMaxSize = 0;

void _VXLOG_Initial() {
    sorvik::libraryClock().sleepFor(sorvik::Duration(1000));
    logMaxSize = VXCFG_ReadInt("FEATURE", "LogMaxSize", 0, "config.ini");
    if (logMaxSize < 0) logMaxSize = 0;
}

std::string _Log_GetCurDate(const tm& local) {
    char text[32];
    std::snprintf(text, sizeof text, "%4d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

std::string _Log_GetCurTime(const tm& local) {
    char text[48];
    std::snprintf(text, sizeof text, "[ %4d-%02d-%02d %02d:%02d:%02d ]", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

void _Log_WriteLog(const std::string& name, const std::string& line) {
    const std::string path = sorvik::logFolder() + "/" + name;
    struct stat info {};
    // Checked before writing, so the old file goes as a whole and the line starts a new one. With
    // a limit of 1000, a file of 900 and a line of 80 give 900 + 80 + 24 = 1004, which is enough
    // to remove it.
    if (logMaxSize > 0 && ::lstat(path.c_str(), &info) == 0 &&
        static_cast<long long>(info.st_size) + static_cast<long long>(line.size()) + 24 >= logMaxSize) {
        sorvik::removeLogFile(name);
    }
    const int fd = sorvik::openLogFile(name);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < line.size()) {
        // write may take only part of the line, so the loop sends the rest; on a failure the
        // remainder is dropped.
        const ssize_t written = ::write(fd, line.data() + done, line.size() - done);
        if (written <= 0) break;
        done += static_cast<std::size_t>(written);
    }
    ::close(fd);
}

}  // namespace

extern "C" {

void VXLOG_OutputLog(const char* text, const char* file, int level) {
    if (text == nullptr) return;
    std::call_once(initialised, _VXLOG_Initial);
    std::lock_guard lock(logMutex);
    // The pause is made under the lock, so simultaneous callers wait one after another, a second
    // each. The time is read after it.
    sorvik::libraryClock().sleepFor(sorvik::Duration(1000));
    const std::time_t now = std::time(nullptr);
    tm local{};
    ::localtime_r(&now, &local);
    std::string name;
    if (level == 0) {
        name = _Log_GetCurDate(local) + "ErrorLog.txt";
    } else if (level == 1) {
        name = _Log_GetCurDate(local) + "WarningLog.txt";
    } else if (file != nullptr) {
        name = file;
    }
    // A name with a slash could lead out of the log folder. The name is empty when another level
    // comes without a file, and the text is then dropped.
    if (name.empty() || name.find('/') != std::string::npos) return;
    _Log_WriteLog(name, _Log_GetCurTime(local) + " " + text + "\n");
}

void VXLOG(const char* file, int level, const char* format, ...) {
    if (format == nullptr) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut off.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    VXLOG_OutputLog(text, file, level);
}

}
