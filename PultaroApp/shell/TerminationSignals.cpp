/*
 * Turns a termination signal into a normal end of the event loop through a non-blocking pipe. The
 * constructor opens the pipe and its notifier before installing the handlers, and the destructor
 * restores the signals before closing it, so the handler finds an open pipe.
 */
#include "PultaroApp/shell/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>

namespace {

// The handler only writes the signal's number into the pipe; the main
// thread's event loop reads it.
int terminationPipe[2] = {-1, -1};
constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onTerminationSignal(int number) {
    // The handler may interrupt code about to inspect errno, so the value write() leaves must not
    // show.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals() {
    // Without a pipe no handler is installed, and the null notifier_ makes the destructor skip its
    // work.
    if (::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(terminationPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { drain(); });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kTerminationSignals) ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : kTerminationSignals) ::sigaction(number, &action, nullptr);
    notifier_.reset();
    ::close(terminationPipe[0]);
    ::close(terminationPipe[1]);
    terminationPipe[0] = terminationPipe[1] = -1;
}

void TerminationSignals::drain() {
    // Reading stops once the pipe is empty; the last byte wins, so SIGINT followed by SIGTERM
    // leaves 15.
    unsigned char byte = 0;
    while (::read(terminationPipe[0], &byte, 1) == 1) received_ = byte;
    if (received_ != 0) QCoreApplication::exit(0);
}
