#pragma once
// Writing command bytes to and reading answers from a non-blocking serial
// descriptor. Reads wait on the descriptor with the time left, never spin,
// and end early on a matching terminator, a full buffer or a hang-up.

#include <QByteArray>
#include <chrono>

namespace platform {
class Pattern;
}

namespace pn {

// The most answer bytes ever collected for one read.
inline constexpr qsizetype kMaxAnswerBytes = 127999;

// Up to 3 tries; true once every byte is out. A try ends when the terminal
// takes nothing for a while (any byte taken restarts that wait) or fails.
// Pending input and output of the terminal are discarded before the first
// byte goes out; a later try goes on from the first byte not yet written.
bool writeSerialBytes(int fd, const QByteArray& bytes);

struct SerialAnswer {
    enum class End {
        Matched,   // the terminator matched
        TimedOut,  // the time was up (or nothing was asked to end it earlier)
        Full,      // kMaxAnswerBytes collected
        HungUp,    // the line went away or the read failed
    };
    QByteArray bytes;
    End end = End::TimedOut;
};

// Collects bytes until `terminator` (optional) matches the whole collection
// read as Latin-1, the time-out passes, the buffer is full or the line hangs
// up. A time-out of zero still reads once what is already there.
SerialAnswer readSerialAnswer(int fd, std::chrono::milliseconds timeout, const platform::Pattern* terminator);

}  // namespace pn
