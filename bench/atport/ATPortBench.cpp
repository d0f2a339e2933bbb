// AT command round trips per second through a modem port against the modem
// simulator answering at once (echo off, no delay), and the CPU time the
// process spends while one command waits 5 s for an answer that never comes.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>

#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "platform/defaults/Defaults.h"
#include "platform/scheduler/FakeScheduler.h"
#include "tools/modemsim/harness/ModemSimProcess.h"

namespace {

using namespace std::chrono_literals;

// The simulator and an open port on it.
class Bench {
  public:
    explicit Bench(const std::string& script)
        : sim_(modemsim::ModemSimProcess::Options{"generic", script, 5000ms}),
          port_(QString::fromStdString(sim_.linkPath()), QStringLiteral("bench"), QStringLiteral("control"),
                QStringLiteral("IOSerialBSDClient"), scheduler_, defaults_) {}
    KVModemPort& port() { return port_; }

  private:
    modemsim::ModemSimProcess sim_;
    platform::FakeScheduler scheduler_;
    platform::Defaults defaults_ = platform::Defaults::inMemory();
    KVModemPort port_;
};

double cpuMillis() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto millis = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return millis(usage.ru_utime) + millis(usage.ru_stime);
}

// Queued on the port's worker and waited for, as the device runs its commands.
void BM_CommandRoundTrip(benchmark::State& state) {
    Bench bench("echo off");
    if (!bench.port().open()) {
        state.SkipWithError("the port did not open");
        return;
    }
    for (auto _ : state) {
        auto command = KVATCommand::create(QStringLiteral("AT"));
        if (!bench.port().executeATCommand(command)) {
            state.SkipWithError("a command failed");
            break;
        }
    }
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CommandRoundTrip)->UseRealTime()->MinTime(2.0);

// Written and read on the calling thread: the port's own cost without the queue hop.
void BM_LineRoundTrip(benchmark::State& state) {
    Bench bench("echo off");
    if (!bench.port().open()) {
        state.SkipWithError("the port did not open");
        return;
    }
    for (auto _ : state) {
        bench.port().writeString(QStringLiteral("AT"));
        benchmark::DoNotOptimize(
            bench.port().readStringWithTimeout(1000ms, KVATCommand::kBasicATTerminatorRegex));
    }
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LineRoundTrip)->UseRealTime()->MinTime(2.0);

// The reader waits on the descriptor, so a silent modem should cost next to no CPU.
void BM_SilentAnswerWait(benchmark::State& state) {
    Bench bench("echo off\non AT+CSQ silence");
    // One answered command first, so that the figure holds the wait alone.
    if (!bench.port().open() || !bench.port().executeATCommand(KVATCommand::create(QStringLiteral("AT")))) {
        state.SkipWithError("the port did not open");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        auto command = KVATCommand::create(QStringLiteral("AT+CSQ"));
        command->setTimeout(5);
        command->setRetries(0);
        const double before = cpuMillis();
        benchmark::DoNotOptimize(bench.port().executeATCommand(command));
        cpu += cpuMillis() - before;
    }
    state.counters["cpu_ms_per_5s_wait"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SilentAnswerWait)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
