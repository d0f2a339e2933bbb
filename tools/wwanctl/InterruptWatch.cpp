/*
 * Turns SIGINT and SIGTERM into a call on the main thread, and ends the process if that thread
 * doesn't respond. blockAndOpenDescriptor() has to run before other threads start, since they
 * inherit the signal mask. A watching thread then polls its descriptor together with stop_, which
 * the destructor writes to.
 */
#include "InterruptWatch.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

// What poll saw: a signal, the watch's end, or neither before the time-out.
enum class Wake { Signal, Stop, TimedOut };

Wake waitFor(int signalDescriptor, int stop, int timeoutMs) {
    for (;;) {
        pollfd descriptors[2] = {{signalDescriptor, POLLIN, 0}, {stop, POLLIN, 0}};
        const int ready = ::poll(descriptors, 2, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return Wake::TimedOut;
        // Checked before the signal, so that the destructor wins when both are ready.
        if (descriptors[1].revents != 0) return Wake::Stop;
        signalfd_siginfo info{};
        // Empties the queue, so signals already pending together count as one interrupt. The loop
        // ends because the descriptor is non-blocking.
        while (::read(signalDescriptor, &info, sizeof info) == sizeof info) {
        }
        return Wake::Signal;
    }
}

}  // namespace

int InterruptWatch::blockAndOpenDescriptor() {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    if (pthread_sigmask(SIG_BLOCK, &blocked, nullptr) != 0) return -1;
    return ::signalfd(-1, &blocked, SFD_CLOEXEC | SFD_NONBLOCK);
}

InterruptWatch::InterruptWatch(int descriptor, std::function<void()> interrupted, std::chrono::milliseconds grace)
    : interrupted_(std::move(interrupted)), stop_(::eventfd(0, EFD_CLOEXEC)) {
    // Without both descriptors no thread starts, which is why the destructor tests joinable().
    if (descriptor < 0 || stop_ < 0) return;
    thread_ = std::thread([this, descriptor, grace] { watch(descriptor, grace); });
}

InterruptWatch::~InterruptWatch() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(stop_, &one, sizeof one);
        // Joined before stop_ is closed, as the thread still polls it.
        thread_.join();
    }
    if (stop_ >= 0) ::close(stop_);
}

void InterruptWatch::watch(int descriptor, std::chrono::milliseconds grace) {
    if (waitFor(descriptor, stop_, -1) != Wake::Signal) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { interrupted_(); }, Qt::QueuedConnection);
    // The clean end has its own limits (a disconnect may take a while): only
    // a main thread that never takes the request, or a second interrupt, ends it here.
    const auto taken = std::make_shared<std::atomic<bool>>(false);
    // Queued behind the request, so it is set only after interrupted_ has returned. The flag is
    // shared because this call may run after watch() has ended.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [taken] { *taken = true; }, Qt::QueuedConnection);
    for (;;) {
        const Wake wake = waitFor(descriptor, stop_, static_cast<int>(grace.count()));
        if (wake == Wake::Stop) return;
        // Once the request is taken, time-outs just start another wait.
        if (wake == Wake::TimedOut && *taken) continue;
        std::fprintf(stderr, wake == Wake::Signal ? "wwanctl: interrupted again: ending now\n"
                                                  : "wwanctl: the modem does not finish its answers: ending now\n");
        // _exit() does not flush stdio, so pending output is written here.
        std::fflush(stdout);
        ::_exit(1);
    }
}
