#pragma once
// Shared helpers of the modem-layer suites: a scheduler whose pauses are
// recorded rather than slept, a modem simulator with a port on it (its clock
// real or moved by the test), a raw pseudo-terminal for byte-exact checks,
// and a stopwatch.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "PultaroApp/modem/port/KVModemPort.h"
#include "platform/defaults/Defaults.h"
#include "platform/scheduler/FakeScheduler.h"
#include "tools/modemsim/harness/ModemSimProcess.h"

namespace modemtest {

using namespace std::chrono_literals;

// Main-thread hops and timers run in virtual time when the test says so
// (runPending); a worker's pause between tries is recorded and returns at once.
class PauseRecordingScheduler final : public platform::Scheduler {
  public:
    const platform::Clock& clock() const override { return fake_.clock(); }
    platform::TimerId after(platform::Duration delay, Task task) override {
        return fake_.after(delay, std::move(task));
    }
    platform::TimerId every(platform::Duration interval, Task task) override {
        return fake_.every(interval, std::move(task));
    }
    void cancel(platform::TimerId id) override { fake_.cancel(id); }
    void soon(Task task) override { fake_.soon(std::move(task)); }
    void pause(platform::Duration duration) override {
        std::lock_guard lock(mutex_);
        pauses_.push_back(duration);
    }
    bool isMainThread() const override { return fake_.isMainThread(); }

    // The port's virtual time; a test thread may move it on directly, as a
    // slow device would, without running the scheduler's tasks.
    platform::FakeClock& fakeClock() { return fake_.fakeClock(); }
    void runPending() { fake_.runPending(); }
    void advance(platform::Duration step) { fake_.advance(step); }
    std::size_t pendingCount() const { return fake_.pendingCount(); }
    std::vector<platform::Duration> pauses() const {
        std::lock_guard lock(mutex_);
        return pauses_;
    }

  private:
    platform::FakeScheduler fake_;
    mutable std::mutex mutex_;
    std::vector<platform::Duration> pauses_;
};

// Asks for a simulator whose time moves only with sim().advance(): what it
// delays waits for the test, however slowly the machine runs.
struct ManualClock {};

// The simulator started from a script, and a control port on its link.
class SimulatedModem {
  public:
    explicit SimulatedModem(const std::string& script = {}, bool logATCommands = false)
        : SimulatedModem(options(script, false), logATCommands) {}
    SimulatedModem(ManualClock, const std::string& script) : SimulatedModem(options(script, true), false) {}

    modemsim::ModemSimProcess& sim() { return sim_; }
    KVModemPort& port() { return *port_; }
    std::shared_ptr<KVModemPort> sharedPort() const { return port_; }
    PauseRecordingScheduler& scheduler() { return scheduler_; }

  private:
    SimulatedModem(const modemsim::ModemSimProcess::Options& options, bool logATCommands) : sim_(options) {
        if (logATCommands) defaults_.set(KVModemPort::kLogATCommandsKey.toStdString(), true);
        port_ = std::make_shared<KVModemPort>(QString::fromStdString(sim_.linkPath()),
                                              QStringLiteral("modem"), QStringLiteral("control"),
                                              QStringLiteral("IOSerialBSDClient"), scheduler_, defaults_);
    }
    static modemsim::ModemSimProcess::Options options(const std::string& script, bool manualClock) {
        modemsim::ModemSimProcess::Options options{"generic", script, 5000ms};
        options.manualClock = manualClock;
        return options;
    }

    modemsim::ModemSimProcess sim_;
    PauseRecordingScheduler scheduler_;
    platform::Defaults defaults_ = platform::Defaults::inMemory();
    std::shared_ptr<KVModemPort> port_;  // first to go: it uses everything above
};

// A bare pseudo-terminal: the port opens the slave, the test plays the modem
// on the master and sees every byte exactly.
class RawTerminal {
  public:
    RawTerminal() {
        int slave = -1;
        if (::openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
        slavePath_ = ::ttyname(slave);
        ::close(slave);
    }
    ~RawTerminal() { closeMaster(); }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

    const std::string& slavePath() const { return slavePath_; }
    int master() const { return master_; }
    void write(const std::string& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }
    // Everything the port wrote, read until `count` bytes or the time is up;
    // woken by each byte that arrives.
    std::string read(std::size_t count, std::chrono::milliseconds within = 2000ms) const {
        std::string bytes;
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (bytes.size() < count) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{master_, POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready != 1) break;
            char chunk[4096];
            const ssize_t n = ::read(master_, chunk, sizeof chunk);
            if (n <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
        return bytes;
    }
    // Closing the master side hangs the line up.
    void closeMaster() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

  private:
    int master_ = -1;
    std::string slavePath_;
};

// A port on a raw terminal; no simulator behind it.
class PortOnRawTerminal {
  public:
    PortOnRawTerminal()
        : port_(QString::fromStdString(terminal_.slavePath()), QStringLiteral("raw"),
                QStringLiteral("control"), QStringLiteral("IOSerialBSDClient"), scheduler_, defaults_) {}
    RawTerminal& terminal() { return terminal_; }
    KVModemPort& port() { return port_; }
    PauseRecordingScheduler& scheduler() { return scheduler_; }

  private:
    RawTerminal terminal_;
    PauseRecordingScheduler scheduler_;
    platform::Defaults defaults_ = platform::Defaults::inMemory();
    KVModemPort port_;
};

class Stopwatch {
  public:
    std::chrono::milliseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     start_);
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace modemtest
