/*
 * Passes the "ERROR:" lines of a running tool on to this process's standard error. The calls go
 * open(), start() once the tool holds its end, then finish(); the reader thread polls the tool's
 * pipe together with a second pipe, whose closing by finish() ends the wait.
 */
#include "sysconfig/PrivExecToolErrorRelay.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace sysconfig {

namespace {

constexpr std::string_view kErrorPrefix = "ERROR:";
// What is read once the tool has ended, at most: a process it started may
// go on writing.
constexpr std::size_t kMaxLeftBytes = 64 * 1024;

void closeIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void show(const std::string& lines) {
    if (lines.empty()) return;
    std::fputs(lines.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

std::string PrivExecToolErrorLines::take(std::string_view chunk) {
    std::string errors;
    for (const char c : chunk) {
        if (c != '\n') {
            // Characters past the limit are dropped up to the next '\n'; the prefix sits at the
            // front, so a cut line is still recognised.
            if (line_.size() < kMaxLineBytes) line_.push_back(c);
            continue;
        }
        if (line_.starts_with(kErrorPrefix)) errors += line_ + '\n';
        line_.clear();
    }
    return errors;
}

std::string PrivExecToolErrorLines::rest() {
    std::string last;
    if (line_.starts_with(kErrorPrefix)) last = line_ + '\n';
    line_.clear();
    return last;
}

std::int32_t PrivExecToolErrorRelay::open() {
    int output[2], stop[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return errno;
    if (::pipe2(stop, O_CLOEXEC) != 0) {
        // Saved first, because close() may change errno.
        const int error = errno;
        ::close(output[0]);
        ::close(output[1]);
        return error;
    }
    readEnd_ = output[0];
    toolEnd_ = output[1];
    stopRead_ = stop[0];
    stopWrite_ = stop[1];
    return 0;
}

void PrivExecToolErrorRelay::start() {
    // While this process held a write end, the reader would never see the end of the output.
    closeIfOpen(toolEnd_);
    if (readEnd_ >= 0) reader_ = std::thread([this] { relay(); });
}

void PrivExecToolErrorRelay::finish() {
    closeIfOpen(toolEnd_);
    // Its hang-up tells the reader the tool has ended.
    closeIfOpen(stopWrite_);
    // The reader still uses both read ends, so they are closed only after the join.
    if (reader_.joinable()) reader_.join();
    closeIfOpen(readEnd_);
    closeIfOpen(stopRead_);
}

void PrivExecToolErrorRelay::relay() {
    PrivExecToolErrorLines lines;
    char buffer[4096];
    std::size_t leftRead = 0;
    bool toolEnded = false;
    for (;;) {
        if (!toolEnded) {
            pollfd ready[2] = {{readEnd_, POLLIN, 0}, {stopRead_, POLLIN, 0}};
            if (::poll(ready, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            // Once the tool has ended, only what is in the pipe already is read.
            if (ready[1].revents != 0 && ::fcntl(readEnd_, F_SETFL, O_NONBLOCK) == 0) toolEnded = true;
            if (ready[0].revents == 0 && !toolEnded) continue;
        }
        // After the tool's end this read doesn't block: an empty pipe answers EAGAIN, which leaves
        // the loop below.
        const ssize_t n = ::read(readEnd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        show(lines.take(std::string_view(buffer, static_cast<std::size_t>(n))));
        // Only bytes read after the tool's end count: sixteen full buffers of 4096 reach the limit
        // of 65536.
        if (toolEnded && (leftRead += static_cast<std::size_t>(n)) >= kMaxLeftBytes) break;
    }
    show(lines.rest());
}

}  // namespace sysconfig
