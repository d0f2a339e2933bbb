/*
 * Runs the modem's serial port: one reader thread turns bytes into lines, learns the platform and
 * call state from them and queues them, and callers on other threads send commands and take the
 * queued lines. The C functions at the end wrap the single channel and add retries. Three mutexes
 * split the work: one for opening and closing, one for writing and closing the descriptor, one for
 * the queue. A negative descriptor means closed and also ends waits. Taking lines removes them, so
 * two callers waiting at once would take each other's answers.
 */
#include "Sorvik/AtChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Sorvik/AtAnswers.h"
#include "Sorvik/AtCommands.h"
#include "Sorvik/Internal.h"

namespace sorvik {

namespace {

// Characters past this length are dropped until the line ends, and the shortened line is still
// queued.
constexpr std::size_t kMaxLine = 4096;
constexpr std::size_t kMaxQueuedLines = 256;
constexpr int kWriteWaitMs = 8000;
constexpr int kOpenAttempts = 12;

// -1 until a platform has been learned. The call state starts at 4, outside the 0 to 3 the modem
// reports, for unknown.
std::atomic<int> devicePlatform{-1};
std::atomic<int> ndisState{4};

// Reads errno, so it must run right after the failing call, before anything else can change it.
void printFailure(const char* format, const std::string& path) {
    std::printf(format, path.c_str(), std::strerror(errno), errno);
    std::fflush(stdout);
}

// One attempt at opening and setting up the port; -1 on failure.
int openOnce(const std::string& path, termios& original) {
    // O_NONBLOCK keeps the open from waiting for a carrier; it is cleared again once the port is
    // held. O_NOCTTY keeps the port from becoming the process's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        printFailure("Error opening serial port %s - %s(%d).\n", path);
        return -1;
    }
    auto fail = [&](const char* format) {
        printFailure(format, path);
        ::close(fd);
        return -1;
    };
    if (::ioctl(fd, TIOCEXCL) == -1) return fail("Error setting TIOCEXCL on %s - %s(%d).\n");
    if (::fcntl(fd, F_SETFL, 0) == -1) return fail("Error clearing O_NONBLOCK %s - %s(%d).\n");
    if (::tcgetattr(fd, &original) == -1) return fail("Error getting tty attributes %s - %s(%d).\n");
    termios options = original;
    ::cfmakeraw(&options);
    // With a minimum of one byte, a read returns as soon as anything is there, but blocks when
    // nothing is. The reader therefore reads only when its event loop calls it.
    options.c_cc[VMIN] = 1;
    options.c_cc[VTIME] = 10;
    ::cfsetspeed(&options, B115200);
    // CLOCAL ignores the carrier line. With CRTSCTS the modem can hold output back, which is when
    // send() has to wait.
    options.c_cflag |= CLOCAL | CREAD | CRTSCTS;
    if (::tcsetattr(fd, TCSANOW, &options) == -1) return fail("Error setting tty attributes %s - %s(%d).\n");
    // The modem lines: failures are only reported (a pseudo-terminal has none).
    int lines = TIOCM_DTR;
    if (::ioctl(fd, TIOCMBIS, &lines) == -1) printFailure("Error asserting DTR %s - %s(%d).\n", path);
    // TIOCMSET replaces the whole set, so DTR has to be named again here or it would drop.
    lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd, TIOCMSET, &lines) == -1) printFailure("Error setting handshake lines %s - %s(%d).\n", path);
    if (::ioctl(fd, TIOCMGET, &lines) == -1) printFailure("Error getting handshake lines %s - %s(%d).\n", path);
    return fd;
}

}  // namespace

void setDevicePlatform(int platform) { devicePlatform = platform; }
void setNdisState(int state) { ndisState = state; }

// A value that does not parse leaves the stored one alone: "+ZPLATFORM: 7" changes nothing. The
// call state also needs the percent sign here, though the parser's marker has none.
void processAtAnswer(const std::string& text) {
    if (text.find("+ZPLATFORM:") != std::string::npos) {
        if (auto platform = at::platformOf(text)) devicePlatform = *platform;
    }
    if (text.find("%IPDPACT:") != std::string::npos) {
        if (auto state = at::callStateOf(text)) ndisState = *state;
    }
}

AtChannel::~AtChannel() { close(); }

bool AtChannel::open(const std::string& path) {
    std::lock_guard lifecycle(lifecycleMutex_);
    // An open port counts as success whatever path is given.
    if (fd_ >= 0) return true;
    stopReader();  // the reader of a port that hung up
    for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
        fd_ = openOnce(path, original_);
        if (fd_ >= 0) break;
        // Twelve attempts have eleven one-second sleeps between them. The lifecycle lock is held
        // all along, so a close() meanwhile waits for the outcome.
        if (attempt == kOpenAttempts) return false;
        std::printf("Trying to open at port: %s\t...\n", path.c_str());
        libraryClock().sleepFor(Duration(1000));
    }
    // Half a line from an earlier port must not join the new port's first one. This has to come
    // before the reader starts, as partial_ has no lock.
    partial_.clear();
    clearAnswers();
    reader_ = std::make_unique<EventLoop>();
    reader_->watch(fd_, [this] { readAvailable(); });
    if (!reader_->start()) {
        reader_.reset();
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

void AtChannel::closeHungUpPort() {
    // Unwatched before it is closed, since the system may give the same descriptor number to
    // another file. The loop itself stays, because a thread cannot join itself; the next open() or
    // close() joins it.
    reader_->unwatch(fd_);
    {
        std::lock_guard writing(writeMutex_);
        ::close(fd_);
        fd_ = -1;
    }
    setNdisState(4);
    // Waiters test fd_ under this mutex. Taking it before the notify means none can sit between
    // its test and its sleep and miss the wake-up.
    std::lock_guard lock(mutex_);
    arrived_.notify_all();
}

// Called with the lifecycle lock held, and not from the reader's thread, which would be joining
// itself.
void AtChannel::stopReader() {
    if (!reader_) return;
    reader_->quit();
    reader_->join();
    reader_.reset();
}

void AtChannel::close() {
    std::lock_guard lifecycle(lifecycleMutex_);
    // The reader is joined before the write lock is taken: on a hang-up it needs that lock itself,
    // and the join would never end.
    stopReader();
    std::lock_guard writing(writeMutex_);
    if (fd_ >= 0) {
        if (::tcsetattr(fd_, TCSANOW, &original_) == -1)
            std::printf("Error resetting tty attributes - %s(%d).\n", std::strerror(errno), errno);
        ::close(fd_);
        fd_ = -1;
    }
    std::lock_guard lock(mutex_);
    arrived_.notify_all();
}

bool AtChannel::send(const std::string& text, const std::string& logged) {
    // Held for the whole text, so two commands cannot mix and the descriptor cannot be closed
    // midway.
    std::lock_guard lock(writeMutex_);
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        pollfd writable{fd_, POLLOUT, 0};
        const int ready = ::poll(&writable, 1, kWriteWaitMs);
        if (ready < 0 && errno == EINTR) continue;
        // Zero from poll means the 8 seconds passed. Part of the text may already have gone out
        // when this returns false.
        if (ready <= 0 || (writable.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
        const ssize_t written = ::write(fd_, text.data() + done, text.size() - done);
        if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    DCLog(0, "\nSend AT: %s\n", logged.c_str());
    return true;
}

void AtChannel::readAvailable() {
    char buffer[1024];
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got <= 0) {
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
        // The port hung up or failed: nothing more will come, and the channel
        // reads closed, so a call over it ends as on the modem's removal.
        closeHungUpPort();
        return;
    }
    for (ssize_t i = 0; i < got; ++i) {
        const char c = buffer[i];
        // Either character ends a line and empty lines are dropped, so "\r\nOK\r\n" gives just
        // "OK".
        if (c == '\r' || c == '\n') {
            if (!partial_.empty()) handleLine(std::move(partial_));
            // A moved-from string has no defined content, so it is cleared before the next line
            // starts.
            partial_.clear();
        } else if (partial_.size() < kMaxLine) {
            partial_ += c;
        }
    }
}

void AtChannel::handleLine(std::string line) {
    // The state is learned before the line is queued, so whoever takes the line already finds the
    // new platform or call state.
    processAtAnswer(line);
    DCLog(0, "\nRead AT: %s\n", at::loggable(line).c_str());
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
    if (lines_.size() > kMaxQueuedLines) lines_.pop_front();
    arrived_.notify_all();
}

void AtChannel::clearAnswers() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

std::vector<std::string> AtChannel::takeLines(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, patience, [this] { return !lines_.empty() || fd_ < 0; });
    std::vector<std::string> taken(lines_.begin(), lines_.end());
    lines_.clear();
    return taken;
}

std::vector<std::string> AtChannel::takeUntil(const std::function<bool(const std::string&)>& last,
                                              std::chrono::milliseconds patience) {
    // One deadline for the whole call: with a patience of 1000 ms, a line at 300 and another at
    // 700 leave 300 ms.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::vector<std::string> taken;
    std::unique_lock lock(mutex_);
    for (;;) {
        while (!lines_.empty()) {
            taken.push_back(std::move(lines_.front()));
            lines_.pop_front();
            // Runs with the queue's mutex held, so `last` must not call the channel. Lines after
            // the matching one stay queued.
            if (last(taken.back())) return taken;
        }
        // Tested only once the queue is empty, so lines that came before a hang-up are still
        // delivered.
        if (fd_ < 0 || !arrived_.wait_until(lock, deadline, [this] { return !lines_.empty() || fd_ < 0; }))
            return taken;
    }
}

AtChannel& atChannel() {
    static AtChannel channel;
    return channel;
}

}  // namespace sorvik

using sorvik::atChannel;

namespace {

int sendLine(const std::optional<sorvik::at::CommandLine>& line, const char* what) {
    // An empty optional counts as a failed send. Only the command's name is printed, not its text.
    const bool sent = line && atChannel().send(line->text, line->logged);
    std::printf(sent ? "Send %s secceeded!\n" : "Send %s Failed!\n", what);
    return sent ? 1 : 0;
}

}  // namespace

extern "C" {

int open_dc_at_port(const char* path) {
    if (atChannel().isOpen()) return 1;
    if (path == nullptr || *path == '\0') {
        std::printf("Error: AT BSDName is NULL\n");
        return 0;
    }
    return atChannel().open(path) ? 1 : 0;
}

void close_dc_at_port(void) { atChannel().close(); }
int dc_at_port_is_open(void) { return atChannel().isOpen() ? 1 : 0; }
int GetAtFileDescriptor(void) { return atChannel().descriptor(); }

int send_data_to_at_port(const char* text, int length) {
    if (text == nullptr || length <= 0) return 0;
    const std::string line(text, static_cast<std::size_t>(length));
    return atChannel().send(line, line) ? 1 : 0;
}

// No line end is added; the caller includes the "\r", as the handshake does.
int send_dc_at_cmd(const char* text) {
    if (text == nullptr) return 0;
    return send_data_to_at_port(text, static_cast<int>(std::strlen(text)));
}

int send_at_cgdcont(const char* apn) { return sendLine(sorvik::at::cgdcont(apn ? apn : ""), "AT+CGDCONT"); }

int send_at_ipdpcfg(int auth, const char* user, const char* password) {
    return sendLine(sorvik::at::ipdpcfg(auth, user ? user : "", password ? password : ""), "AT%IPDPCFG");
}

int send_at_ipdpact(int on) { return sendLine(sorvik::at::ipdpact(on != 0), "AT%IPDPACT"); }
int send_at_ipdpact_read(void) { return sendLine(sorvik::at::ipdpactRead(), "AT%IPDPACT?"); }
int send_at_zplatform_read(void) { return sendLine(sorvik::at::zplatformRead(), "AT+ZPLATFORM?"); }
// Only sends the question; the answer is learned by the reader and can be awaited with
// check_at_zplatform_res().
int start_device_init(void) { return send_at_zplatform_read(); }

void process_at_res(const char* line) {
    if (line != nullptr) sorvik::processAtAnswer(line);
}

int get_device_platform(void) { return sorvik::devicePlatform.load(); }
int get_ndis_connect_state(void) { return sorvik::ndisState.load(); }
void set_ndis_init_state(void) { sorvik::ndisState = 4; }
// Closes the port along with its reader.
void stop_read_at_thread(void) { atChannel().close(); }

// The blocking readers take what the reader queued: a try waits briefly for
// the modem, and tries are spaced on the library clock.
int check_at_res(void) {
    // Silence costs up to a second of waiting plus a second of sleep per try, about 20 seconds in
    // all. The first try that brings any line decides: 1 if "OK" is among them, otherwise 0.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::vector<std::string> lines =
            atChannel().takeUntil(sorvik::at::isFinalResult, std::chrono::milliseconds(1000));
        if (!lines.empty()) {
            for (const std::string& line : lines) {
                if (line == "OK") return 1;
            }
            return 0;
        }
        sorvik::libraryClock().sleepFor(sorvik::Duration(1000));
    }
    return 0;
}

// Other lines, such as an echo, are passed over. A refusal, an unusable value such as "+ZPLATFORM:
// 10" and ten silent tries all give -1.
int check_at_zplatform_res(void) {
    auto answered = [](const std::string& line) {
        return sorvik::at::isErrorResult(line) || line.find("+ZPLATFORM:") != std::string::npos;
    };
    for (int attempt = 0; attempt < 10; ++attempt) {
        for (const std::string& line : atChannel().takeUntil(answered, std::chrono::milliseconds(1000))) {
            if (sorvik::at::isErrorResult(line)) return -1;
            if (line.find("+ZPLATFORM:") != std::string::npos) return sorvik::at::platformOf(line).value_or(-1);
        }
        sorvik::libraryClock().sleepFor(sorvik::Duration(1000));
    }
    return -1;
}

int check_at_ipdpact_res(void) {
    const std::vector<std::string> lines = atChannel().takeLines(std::chrono::milliseconds(100));
    // 4 means nothing came; lines without a call state give 0.
    if (lines.empty()) return 4;
    std::string text;
    // The line break keeps a digit that starts the next line from making "IPDPACT: 1, 2" look like
    // a longer number.
    for (const std::string& line : lines) text += line + "\n";
    return sorvik::at::callStateOf(text).value_or(0);
}

int handshake_with_device(void) {
    if (!atChannel().isOpen()) return 0;
    // An old "OK" left in the queue would otherwise pass for the answer to this "AT".
    atChannel().clearAnswers();
    if (!atChannel().send("AT\r", "AT\r")) return 0;
    // The modem gets ten seconds to answer, not forever.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::vector<std::string> lines = atChannel().takeLines(std::chrono::milliseconds(1000));
        for (const std::string& line : lines) {
            // An error result counts too, since it shows that the modem answers.
            if (sorvik::at::isFinalResult(line)) {
                DCLog(0, "\nHandshake sucess.\n");
                return 1;
            }
        }
        if (!atChannel().isOpen()) return 0;
        std::printf("Trying to get response from device...\n");
    }
    return 0;
}

}
