/*
 * Drives LCTTYLogger through real descriptors and compares the bytes it writes. A pseudo-terminal
 * stands in for the console: the logger gets the terminal end, and the test drains the master end
 * without waiting. The tests call logMessage directly, so they can read straight afterwards; only
 * setting a formatter needs a flush first. A pipe serves as the descriptor that is no terminal.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <regex>

#include "logcore/LCLog.h"
#include "logcore/LCTTYLogger.h"

namespace {

// A pseudo-terminal: the logger writes to its terminal end, the test reads the other.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        // The terminal end can be opened only after grantpt and unlockpt. O_NOCTTY keeps either
        // end from becoming the process's controlling terminal.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(master_);
        ::unlockpt(master_);
        terminal_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios raw{};
        ::tcgetattr(terminal_, &raw);
        ::cfmakeraw(&raw);  // no "\r\n" for "\n"
        ::tcsetattr(terminal_, TCSANOW, &raw);
    }
    ~PseudoTerminal() {
        ::close(terminal_);
        ::close(master_);
    }
    int terminal() const { return terminal_; }
    // What has been written so far (the writes are complete when logMessage returns).
    std::string written() {
        std::string text;
        char buffer[4096];
        pollfd ready{master_, POLLIN, 0};
        // A time-out of 0 makes poll answer at once, so the loop ends when nothing is left instead
        // of blocking in read. Reading consumes the text: a second call returns only what was
        // written since the first.
        while (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0) {
            const ssize_t count = ::read(master_, buffer, sizeof buffer);
            if (count <= 0) break;
            text.append(buffer, static_cast<std::size_t>(count));
        }
        return text;
    }

  private:
    int master_ = -1;
    int terminal_ = -1;
};

LCLogMessage record(std::string text) {
    return LCLogMessage(std::move(text), 15, 4, 0, __FILE__, __func__, 1);
}

TEST(LCTTYLoggerTest, WritesDateProcessAndThreadBeforeEachLine) {
    PseudoTerminal pty;
    auto logger = std::make_shared<LCTTYLogger>(pty.terminal());
    const auto message = record("modem found");
    logger->logMessage(message);

    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "\\[%d:%x\\] ", static_cast<int>(::getpid()), message.machThreadID);
    // The part before the prefix takes the program's name, whatever it is, up to a blank or "[".
    // The prefix has its brackets escaped because it becomes part of the pattern.
    const std::regex line(std::string(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} [^ \[]+)") + prefix +
                          "modem found\n");
    const std::string written = pty.written();
    EXPECT_TRUE(std::regex_match(written, line)) << written;
}

TEST(LCTTYLoggerTest, EndsEachRecordWithExactlyOneLineFeed) {
    PseudoTerminal pty;
    auto logger = std::make_shared<LCTTYLogger>(pty.terminal());
    logger->logMessage(record("first\n"));
    logger->logMessage(record("second"));
    const std::string written = pty.written();
    // "first\n" brings its own line feed and "second" needs one added: a count of 3 would mean a
    // doubled feed, 1 a missing one.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2) << written;
    EXPECT_NE(written.find("first\n"), std::string::npos);
    EXPECT_EQ(written.back(), '\n');
}

TEST(LCTTYLoggerTest, FormatterTextReplacesTheLineAndNothingMeansNothing) {
    struct Shouting : LCLogFormatter {
        std::optional<std::string> formatLogMessage(const LCLogMessage& m) override {
            if (m.logMsg == "quiet") return std::nullopt;
            if (m.logMsg == "same") return m.logMsg;
            return "!" + m.logMsg;
        }
    };
    PseudoTerminal pty;
    auto logger = std::make_shared<LCTTYLogger>(pty.terminal());
    logger->setLogFormatter(std::make_shared<Shouting>());
    LCLog::flushLog();  // the setter's work on the logging thread is done
    logger->logMessage(record("loud"));
    logger->logMessage(record("quiet"));
    // The whole output is compared: the replaced text carries no date or prefix, and the quiet
    // record leaves not even a line feed.
    EXPECT_EQ(pty.written(), "!loud\n");
    // Text the formatter leaves unchanged gets the usual console line.
    logger->logMessage(record("same"));
    const std::string written = pty.written();
    EXPECT_NE(written.find("] same\n"), std::string::npos) << written;
}

TEST(LCTTYLoggerTest, WritesNothingWhenNotATerminal) {
    int pipeEnds[2];
    // O_NONBLOCK makes reading the empty pipe fail with EAGAIN instead of hanging. The write end
    // must stay open until then, or the read would return 0 for end of file.
    ASSERT_EQ(::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC), 0);
    auto logger = std::make_shared<LCTTYLogger>(pipeEnds[1]);
    logger->logMessage(record("lost"));
    char byte;
    EXPECT_EQ(::read(pipeEnds[0], &byte, 1), -1);
    EXPECT_EQ(errno, EAGAIN);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

TEST(LCTTYLoggerTest, SharedInstanceIsTheStandardErrorLogger) {
    // A logger made anew by each call would fail this comparison.
    EXPECT_EQ(LCTTYLogger::sharedInstance(), LCTTYLogger::sharedInstance());
    EXPECT_EQ(LCTTYLogger::sharedInstance()->loggerName(), "logcore.ttyLogger");
}

}  // namespace
