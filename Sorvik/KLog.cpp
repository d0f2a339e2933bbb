// The general logs: "ndissdk.log" for the library's own lines, "at_read.log"
// for what the modem sent, and the system log; in the private log folder.

#include <fcntl.h>
#include <sys/time.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "Sorvik/Internal.h"
#include "Sorvik/LogFiles.h"

namespace {

// Gates ShowKLog only; DCLog writes whatever this flag says.
std::atomic<bool> logOpen{false};
std::mutex writeMutex;

// Milliseconds are cut, not rounded, and padded to three digits: 45678 microseconds give ":045".
std::string timestamp(const char* before, const char* after) {
    timeval now{};
    ::gettimeofday(&now, nullptr);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    char date[64];
    std::strftime(date, sizeof date, "%m/%d/%y %H:%M:%S", &local);
    char text[96];
    std::snprintf(text, sizeof text, "%s%s:%03ld%s", before, date, static_cast<long>(now.tv_usec / 1000), after);
    return text;
}

void append(const char* file, const std::string& line) {
    // Held from opening to closing, so lines from several threads do not mix even when a write
    // takes more than one call.
    std::lock_guard lock(writeMutex);
    const int fd = sorvik::openLogFile(file);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < line.size()) {
        // write may take only part of the line, so the loop goes on from where it stopped; an
        // error drops the rest.
        const ssize_t written = ::write(fd, line.data() + done, line.size() - done);
        if (written <= 0) break;
        done += static_cast<std::size_t>(written);
    }
    ::close(fd);
}

void output(int level, const char* text) {
    switch (level) {
        case 0: append("ndissdk.log", timestamp("", "\t") + text); break;
        case 1: append("at_read.log", timestamp("\n", "\n") + text); break;
        // The text goes in as an argument, so percent signs in it are not read as a format.
        case 4: case 5: case 6: ::syslog(LOG_NOTICE, "%s", text); break;
        default: break;  // 2 and 3 are the diagnostics logs, which write nothing
    }
}

}  // namespace

extern "C" {

void DCLog(int level, const char* format, ...) {
    if (format == nullptr) return;
    if (level == 0 || (level >= 4 && level <= 6)) {
        // Longer text is cut to 2047 characters plus the closing null.
        char text[2048];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        output(level, text);
    } else {
        // Here the format is passed on as it stands: level 1 text keeps its percent signs, and
        // further arguments are ignored.
        output(level, format);
    }
}

void ShowKLog(const char* format, ...) {
    if (!logOpen || format == nullptr) return;
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    output(0, text);
}

int IsKLogOpen(void) { return logOpen ? 1 : 0; }
void SetKLogOpen(int flag) { logOpen = flag != 0; }

}
