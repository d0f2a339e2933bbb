/*
 * Writes log records to a terminal descriptor, and does nothing when the descriptor was no
 * terminal at construction. logMessage() asks the formatter first: no text drops the record, and a
 * changed text is written as it stands. Without a formatter, or when the text comes back
 * unchanged, the line gets a prefix of date, process name, process number and thread. Both ways
 * end in writeAll(), which sends the pieces without joining them into one string first.
 */
#include "logcore/LCTTYLogger.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

namespace {

std::string processName() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

bool endsWithLineFeed(const std::string& text) { return !text.empty() && text.back() == '\n'; }

}  // namespace

std::shared_ptr<LCTTYLogger> LCTTYLogger::sharedInstance() {
    // Never destroyed: the logging thread may still use it while the process exits.
    static auto* const instance =
        new std::shared_ptr<LCTTYLogger>(std::make_shared<LCTTYLogger>(STDERR_FILENO));
    return *instance;
}

LCTTYLogger::LCTTYLogger(int descriptor) : descriptor_(descriptor), isaTTY_(::isatty(descriptor) == 1) {
    if (!isaTTY_) return;
    // Name and process number are read once here and reused for each line; without a terminal they
    // are not needed.
    app_ = processName();
    pid_ = std::to_string(::getpid());
}

void LCTTYLogger::logMessage(const LCLogMessage& message) {
    if (!isaTTY_) return;
    // A writable array, because iov_base is a pointer to non-const data and cannot take a string
    // literal.
    static char lineFeed[] = "\n";
    const auto& formatter = lt_formatter();
    if (formatter) {
        auto text = formatter->formatLogMessage(message);
        if (!text) return;
        if (*text != message.logMsg) {
            // The line feed piece gets length 0 when the text already ends with one, so no blank
            // line follows.
            iovec pieces[2] = {{text->data(), text->size()}, {lineFeed, endsWithLineFeed(*text) ? 0u : 1u}};
            writeAll(pieces, 2);
            return;
        }
    }
    line_.clear();
    dateText_.append(message.timestamp, line_);
    char thread[16];
    const int threadLength =
        std::snprintf(thread, sizeof thread, "%x", static_cast<unsigned>(message.machThreadID));
    static char blank[] = " ";
    static char open[] = "[";
    static char colon[] = ":";
    static char close[] = "] ";
    const std::string& text = message.logMsg;
    // The pieces point into local and member buffers, which must stay unchanged until writeAll()
    // returns. For process 123 and thread 255 the prefix behind the date reads " name[123:ff] ".
    iovec pieces[10] = {
        {line_.data(), line_.size()},
        {blank, 1},
        {app_.data(), app_.size()},
        {open, 1},
        {pid_.data(), pid_.size()},
        {colon, 1},
        {thread, static_cast<std::size_t>(threadLength)},
        {close, 2},
        {const_cast<char*>(text.data()), text.size()},  // writev only reads it
        {lineFeed, endsWithLineFeed(text) ? 0u : 1u},
    };
    writeAll(pieces, 10);
}

void LCTTYLogger::writeAll(iovec* pieces, int count) {
    // One writev normally takes the whole line; a terminal may take less, so
    // the rest follows rather than being lost.
    while (count > 0) {
        const ssize_t written = ::writev(descriptor_, pieces, count);
        if (written < 0) {
            // Interrupted by a signal before anything was written, so the same pieces are tried
            // again; any other error gives up the rest of the line.
            if (errno == EINTR) continue;
            return;
        }
        auto left = static_cast<std::size_t>(written);
        // Skips the pieces written in full and shortens the one cut in the middle. With lengths
        // 19, 1 and 7 and 22 bytes written, two pieces go and the third continues at byte 2 with 5
        // left. Because of >=, empty pieces are skipped too, so the loop ends after a final line
        // feed of length 0.
        while (count > 0 && left >= pieces->iov_len) {
            left -= pieces->iov_len;
            ++pieces;
            --count;
        }
        if (count > 0) {
            pieces->iov_base = static_cast<char*>(pieces->iov_base) + left;
            pieces->iov_len -= left;
        }
    }
}
