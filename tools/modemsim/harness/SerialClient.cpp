/*
 * Opens a terminal device raw and non-blocking and drives it as a person typing AT commands would.
 * command(), readUntil() and readFor() differ only in the test they hand to readWhile(), which
 * gathers bytes until the test is content, the time is over or the read ends. None of them reports
 * a timeout: the caller gets the text so far and must look at it.
 */
#include "tools/modemsim/harness/SerialClient.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace modemsim {

namespace {

bool endsAnswer(const std::string& text) {
    for (const char* final :
         {"\r\nOK\r\n", "ERROR\r\n", "\r\nERROR: ", "NO CARRIER\r\n", "CONNECT\r\n", "\r\n> "}) {
        if (text.find(final) != std::string::npos) return true;
    }
    // A "+CME ERROR: 10" line counts only once its line end is in, so that a read ending after the
    // "1" doesn't cut the code short.
    size_t cme = text.find("ERROR: ");
    return cme != std::string::npos && text.find("\r\n", cme) != std::string::npos;
}

}  // namespace

SerialClient::SerialClient(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("can't open " + path);
    // Raw mode stops echo and newline translation, so bytes pass unchanged both ways.
    termios attributes{};
    if (tcgetattr(fd_, &attributes) == 0) {
        cfmakeraw(&attributes);
        tcsetattr(fd_, TCSANOW, &attributes);
    }
}

SerialClient::~SerialClient() { close(); }

void SerialClient::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void SerialClient::write(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        // A full buffer is waited out in steps of up to 100 ms, with no limit on the whole write.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        if (n < 0) throw std::runtime_error("write to the modem failed");
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

std::string SerialClient::readUntil(std::string_view terminator, std::chrono::milliseconds timeout) {
    return readWhile(
        [terminator](const std::string& text) {
            // An empty terminator would be found at once in any text; taken as "not found yet" it
            // makes readFor() read for the whole time.
            return terminator.empty() || text.find(terminator) == std::string::npos;
        },
        timeout);
}

std::string SerialClient::readFor(std::chrono::milliseconds duration) { return readUntil({}, duration); }

std::string SerialClient::command(const std::string& line, std::chrono::milliseconds timeout) {
    // Input isn't flushed first, so text that arrived earlier leads the answer.
    write(line + "\r");
    return readWhile([](const std::string& text) { return !endsAnswer(text); }, timeout);
}

std::string SerialClient::readWhile(const std::function<bool(const std::string&)>& wantsMore,
                                    std::chrono::milliseconds timeout) {
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (wantsMore(text)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[512];
        ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

bool SerialClient::hungUp(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, 20);
        // Checked before the input, so a hang-up counts even with text unread; text read below is
        // thrown away.
        if (p.revents & (POLLHUP | POLLERR)) return true;
        if (p.revents & POLLIN) {
            char buffer[256];
            ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno == EIO)) return true;
        }
    }
    return false;
}

}  // namespace modemsim
