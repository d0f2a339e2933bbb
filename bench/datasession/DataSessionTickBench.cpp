// The CPU cost of the data session's one-second tick: reading the counters,
// the meter, the figures, texts and change signals. Interface mode is
// measured with the kernel's counters of "lo" (one /sys read per counter)
// and with counters in memory (the session's own share); PPP mode with a
// scripted connection. The budget is 50 microseconds of CPU per tick.

#include <benchmark/benchmark.h>

#include "DataSessionTestSupport.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "platform/netconnection/ScriptedNetConnection.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

using namespace std::chrono_literals;

void runTicks(benchmark::State& state, platform::FakeScheduler& scheduler, KVDataSession& session,
              const std::function<void()>& traffic) {
    for (auto _ : state) {
        state.PauseTiming();
        traffic();
        scheduler.fakeClock().advance(1s);
        state.ResumeTiming();
        session.timerExpired();
    }
    benchmark::DoNotOptimize(session.megaBytesReceived());
}

void BM_TickInterfaceModeSysCounters(benchmark::State& state) {
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center(scheduler);
    sessiontest::LinkDevice device(KVLANTechnology, QStringLiteral("LAN (/dev/lo)"), QStringLiteral("lo"));
    auto* session = new KVDataSession(device, {.scheduler = scheduler, .center = &center});
    device.setLink(true);
    runTicks(state, scheduler, *session, [] {});
}
BENCHMARK(BM_TickInterfaceModeSysCounters);

void BM_TickInterfaceModeInMemory(benchmark::State& state) {
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center(scheduler);
    sessiontest::ScriptedCounters counters;
    counters.set(QStringLiteral("wlan0"), 1000, 1000);
    sessiontest::LinkDevice device(KVWIFITechnology, QStringLiteral("Airport (wlan0)"), QStringLiteral("wlan0"));
    auto* session =
        new KVDataSession(device, {.scheduler = scheduler, .center = &center, .readCounters = counters.reader()});
    device.setLink(true);
    std::uint64_t step = 0;
    runTicks(state, scheduler, *session, [&] { counters.add(QStringLiteral("wlan0"), 100'000 + (++step % 7) * 1000, 20'000); });
}
BENCHMARK(BM_TickInterfaceModeInMemory);

void BM_TickPPPMode(benchmark::State& state) {
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center(scheduler);
    auto connection = std::make_shared<platform::ScriptedNetConnection>(scheduler);
    connection->start({});
    scheduler.advance(1s);
    sessiontest::LinkDevice device(KVWWANTechnology, QStringLiteral("Modem"), QString());
    auto* session = new KVDataSession(
        device, {.scheduler = scheduler,
                 .center = &center,
                 .readCounters = {},
                 .dialup = [&] { return KVDataSession::Dialup{true, connection}; }});
    device.setLink(true);
    platform::NetConnectionStatistics statistics{};
    runTicks(state, scheduler, *session, [&] {
        statistics.bytesIn += 150'000;
        statistics.bytesOut += 30'000;
        connection->setStatistics(statistics);
    });
    delete session;
}
BENCHMARK(BM_TickPPPMode);

}  // namespace

BENCHMARK_MAIN();
