#include "PultaroApp/modem/port/SerialIO.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QString>
#include <cerrno>

#include "platform/pattern/PatternFunctions.h"

namespace pn {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWriteTries = 3;
// How long one try may wait for the terminal to take its next byte; every
// byte that goes out starts the wait again, so a long line to a slow but
// steady reader is never cut short.
constexpr std::chrono::milliseconds kWriteWindow{500};

int millisLeft(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    // Rounded up, so that a wait never ends just before the deadline.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// Writes from `written` on until every byte is out; false when the terminal
// took nothing for a whole window or failed. `written` tells how far it got.
bool writeFrom(int fd, const QByteArray& bytes, qsizetype& written) {
    Clock::time_point deadline = Clock::now() + kWriteWindow;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n > 0) {
            written += n;
            deadline = Clock::now() + kWriteWindow;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, millisLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return false;
    }
    return true;
}

enum class Drain { More, Empty, HungUp, Full };

// Reads everything the descriptor has now.
Drain drain(int fd, QByteArray& buffer) {
    char chunk[4096];
    for (;;) {
        const qsizetype room = kMaxAnswerBytes - buffer.size();
        if (room <= 0) return Drain::Full;
        const ssize_t n = ::read(fd, chunk, static_cast<size_t>(std::min<qsizetype>(room, sizeof chunk)));
        if (n > 0) {
            buffer.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return Drain::Empty;
        // End of file or EIO: the other side is gone.
        return Drain::HungUp;
    }
}

}  // namespace

bool writeSerialBytes(int fd, const QByteArray& bytes) {
    if (fd < 0) return false;
    qsizetype written = 0;
    for (int attempt = 0; attempt < kWriteTries; ++attempt) {
        // Drops answers and unsolicited lines that arrived before the command.
        // Once part of the line is out, a new try goes on where the last one
        // stopped: flushing or starting over would send the start twice.
        if (written == 0) tcflush(fd, TCIOFLUSH);
        if (writeFrom(fd, bytes, written)) return true;
    }
    return false;
}

SerialAnswer readSerialAnswer(int fd, std::chrono::milliseconds timeout,
                              const platform::Pattern* terminator) {
    SerialAnswer answer;
    if (fd < 0) {
        answer.end = SerialAnswer::End::HungUp;
        return answer;
    }
    const Clock::time_point deadline = Clock::now() + std::max(timeout, std::chrono::milliseconds::zero());
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, millisLeft(deadline));
        if (ready < 0 && errno != EINTR) {
            answer.end = SerialAnswer::End::HungUp;
            return answer;
        }
        if (ready > 0) {
            const qsizetype before = answer.bytes.size();
            const Drain state = drain(fd, answer.bytes);
            if (answer.bytes.size() > before && terminator &&
                platform::matchesPattern(QString::fromLatin1(answer.bytes), *terminator)) {
                answer.end = SerialAnswer::End::Matched;
                return answer;
            }
            if (state == Drain::Full) {
                answer.end = SerialAnswer::End::Full;
                return answer;
            }
            if (state == Drain::HungUp || (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                answer.end = SerialAnswer::End::HungUp;
                return answer;
            }
        }
        if (Clock::now() >= deadline) {
            answer.end = SerialAnswer::End::TimedOut;
            return answer;
        }
    }
}

}  // namespace pn
