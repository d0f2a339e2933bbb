// The main thread's CPU time in one 3-second cycle of the message pipeline
// when the SIM is empty: the timer's tick and the steps the worker hands back
// (the read itself runs on the worker and is not counted). Over an empty
// store, and over one holding 1,000 sent and received messages: the store's
// queries in each cycle must not grow with it. A cycle must stay well under
// 1 ms.
//
// The counter main_thread_us (and the time column) is the main thread's CPU
// time per cycle on average, the first cycle's start of the worker included.

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "PipelineTestSupport.h"

namespace {

using pipelinetest::PipelineBench;

constexpr int kCyclesMeasured = 2000;
constexpr int kStoredEachWay = 500;

std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The calling thread's CPU time that `work` takes.
template <typename Work>
std::chrono::nanoseconds cpuTimeOf(Work&& work) {
    const std::chrono::nanoseconds start = threadCpuTime();
    work();
    return threadCpuTime() - start;
}

// One cycle, driven as PipelineBench::tick() drives it, but waiting for the
// worker's hand-back without running the scheduler in a loop: only the
// main thread's turns that do the pipeline's work are counted.
std::chrono::nanoseconds mainThreadTimeOfCycle(PipelineBench& bench, int& readsEnded) {
    const std::size_t idle = bench.scheduler.pendingCount();  // the cycle's own timer
    std::chrono::nanoseconds spent =
        cpuTimeOf([&] { bench.scheduler.advance(pn::sms::PNShortMessageController::kCycleInterval); });
    if (bench.controller().isCycleRunning() && !bench.modem->waitUntilReadsEnded(++readsEnded))
        throw std::runtime_error("the read did not end");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (bench.controller().isCycleRunning() || bench.scheduler.pendingCount() > idle) {
        while (bench.scheduler.pendingCount() <= idle) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("the cycle did not end");
            std::this_thread::yield();
        }
        spent += cpuTimeOf([&] { bench.scheduler.runPending(); });
    }
    return spent;
}

void measureCycles(benchmark::State& state, PipelineBench& bench) {
    bench.notices.shown.clear();
    int readsEnded = int(bench.modem->readThreads().size());
    std::chrono::nanoseconds total{0};
    for (auto _ : state) {
        const std::chrono::nanoseconds spent = mainThreadTimeOfCycle(bench, readsEnded);
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
        total += spent;
    }
    if (!bench.notices.shown.isEmpty() || !bench.modem->sent.isEmpty()) {
        state.SkipWithError("an empty cycle told the user something or sent a PDU");
        return;
    }
    state.counters["main_thread_us"] =
        benchmark::Counter(double(total.count()) / 1000.0, benchmark::Counter::kAvgIterations);
}

// Received through the SIM and sent through the modem, as in use: the store
// then holds what those roads leave behind (no queued message, no PDU).
bool fillStore(PipelineBench& bench) {
    for (int i = 0; i < kStoredEachWay; ++i) {
        bench.modem->putOnSim(
            pipelinetest::deliverPdu(QStringLiteral("+3460011%1").arg(i % 100, 4, 10, QLatin1Char('0')),
                                     QStringLiteral("Received message %1").arg(i)));
        if (i % 50 == 49) bench.tick();
    }
    for (int i = 0; i < kStoredEachWay; ++i) {
        if (!bench.controller().sendMessage(
                QStringLiteral("Sent message %1").arg(i),
                QStringLiteral("+3460022%1").arg(i % 100, 4, 10, QLatin1Char('0')), false))
            return false;
        bench.tick();
        if (bench.modem->awaitingVerdict() != 1) return false;
        bench.modem->answer(true);
    }
    bench.scheduler.runPending();
    bench.modem->sent.clear();
    return bench.modem->sim().isEmpty() &&
           bench.withStatus(pn::sms::MessageStatus::Received).size() == std::size_t(kStoredEachWay) &&
           bench.withStatus(pn::sms::MessageStatus::Sent).size() == std::size_t(kStoredEachWay);
}

void BM_EmptySimCycleEmptyStore(benchmark::State& state) {
    PipelineBench bench;
    measureCycles(state, bench);
}

void BM_EmptySimCycleThousandMessages(benchmark::State& state) {
    PipelineBench bench;
    if (!fillStore(bench)) {
        state.SkipWithError("the store did not take the 1,000 messages");
        return;
    }
    measureCycles(state, bench);
}

BENCHMARK(BM_EmptySimCycleEmptyStore)
    ->UseManualTime()
    ->Iterations(kCyclesMeasured)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptySimCycleThousandMessages)
    ->UseManualTime()
    ->Iterations(kCyclesMeasured)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
