/*
 * Carries one AT exchange at a time over a non-blocking terminal. open() has to succeed first;
 * command() then drops old input, writes the line and gathers what arrives until finalIn() finds a
 * result in it or the deadline passes. They share fd_, where -1 means closed: a hard read or write
 * error puts it back to -1, and command() then returns none until open() is called again.
 */
#include "platform/ndis/AtChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ndis {

namespace {

constexpr size_t kAnswerLimit = 16 * 1024;

enum class Final { None, Ok, Failed };

// Searches everything gathered so far, so a result split between two reads ("\r\nO", then "K\r\n")
// is still found. OK has to fill a line of its own: "LOOK\r\n" doesn't count.
Final finalIn(const std::string& answer) {
    if (answer.find("\r\nOK\r\n") != std::string::npos || answer.rfind("OK\r\n", 0) == 0) return Final::Ok;
    for (const char* failure : {"ERROR\r\n", "NO CARRIER\r\n"})
        if (answer.find(failure) != std::string::npos) return Final::Failed;
    return Final::None;
}

}  // namespace

bool AtChannel::open(const std::string& path) {
    close();
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        std::fprintf(stderr, "ndis: can't open %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    termios tio{};
    if (::tcgetattr(fd_, &tio) == 0) {
        ::cfmakeraw(&tio);
        // CLOCAL makes the terminal ignore the carrier line, and CREAD lets input in.
        tio.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(fd_, TCSANOW, &tio);
    }
    ::tcflush(fd_, TCIOFLUSH);
    return true;
}

void AtChannel::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::optional<std::string> AtChannel::command(const std::string& line, std::chrono::milliseconds timeout) {
    if (fd_ < 0) return std::nullopt;
    ::tcflush(fd_, TCIFLUSH);  // stale unsolicited lines are not this command's answer
    const std::string out = line + "\r";
    for (size_t written = 0; written < out.size();) {
        ssize_t n = ::write(fd_, out.data() + written, out.size() - written);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            close();
            return std::nullopt;
        }
        if (n > 0) written += static_cast<size_t>(n);
    }
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The limit is tested before each read, so the answer can pass it by up to 511 bytes; an OK
    // completed by that last piece still counts.
    while (answer.size() < kAnswerLimit) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[512];
        ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            close();  // the modem went away
            return std::nullopt;
        }
        if (n < 0) continue;
        answer.append(buffer, static_cast<size_t>(n));
        switch (finalIn(answer)) {
            case Final::Ok:
                return answer;
            case Final::Failed:
                return std::nullopt;
            case Final::None:
                break;
        }
    }
    return std::nullopt;
}

}  // namespace ndis
