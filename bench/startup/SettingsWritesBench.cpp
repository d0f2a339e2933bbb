// The settings file while traffic flows: one virtual minute at 1 MB/s through
// the data session, the accounting and the history chart, counting the times
// the file is replaced. The application's way (writes gathered on the
// scheduler; goal: at most 6 replacements a minute) runs beside the
// reference, every change written at once as before. Counts, not timings:
// each runs once.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QTemporaryDir>

#include "ExpensesTestSupport.h"
#include "PultaroApp/expenses/KVExpensesSessionFeed.h"
#include "PultaroApp/expenses/KVUsageAlerts.h"
#include "PultaroApp/expenses/PNHistoricController.h"

namespace {

using namespace expensestest;
using namespace std::chrono_literals;

constexpr std::uint64_t kBytesPerSecond = 1 << 20;
constexpr int kSeconds = 60;

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

struct Minute {
    int replacements = 0;
    bool historyWritten = false;  // the chart's totals reached the file by the end
};

Minute oneMinuteOfTraffic(bool gathered) {
    QTemporaryDir settings;
    Model model(trafficBody(), "latam", "mx", settings.path().toStdString());
    if (gathered) model.defaults.gatherWritesOn(model.scheduler);
    model.setNow(2012, 6, 1);
    auto manager = model.makeManager();
    PNHistoricController history(model.defaults, "mx");
    manager->setHistoricController(&history);
    KVUsageAlerts alerts(KVUsageAlerts::Services{*manager, model.notifications, model.defaults,
                                                 model.scheduler.clock(), model.regional, &model.devices});
    KVExpensesSessionFeed feed(
        KVExpensesSessionFeed::Services{*manager, alerts, model.notifications, model.scheduler, &model.devices});
    std::uint64_t received = 1000;
    std::uint64_t sent = 1000;  // a session without traffic both ways counts as idle
    auto* session = new KVDataSession(model.modem, {model.scheduler, &model.notifications,
                                                    [&](const std::string&) -> std::optional<platform::InterfaceCounters> {
                                                        return platform::InterfaceCounters{received, sent, 0, 0};
                                                    }});
    model.modem.setSession(session);
    manager->loadOnlyExpenses();
    model.modem.setLink(true);
    model.scheduler.runPending();
    model.scheduler.advance(1s);  // the counters' baseline
    model.defaults.flush();  // the connection's own settings, before the minute counted

    Minute minute;
    const std::string path = model.defaults.path();
    ino_t last = inodeOf(path);
    for (int second = 0; second < kSeconds; ++second) {
        received += kBytesPerSecond;
        sent += kBytesPerSecond / 20;
        model.scheduler.advance(1s);
        if (const ino_t now = inodeOf(path); now != last) {
            ++minute.replacements;
            last = now;
        }
    }
    model.defaults.flush();
    minute.historyWritten =
        platform::Defaults(settings.path().toStdString(), "com.pultaro.norvane").hasStoredValue(
            PNHistoricController::kHistoryKey);
    return minute;
}

void BM_SettingsReplacementsInAMinuteAt1MBps(benchmark::State& state) {
    Minute application;
    Minute reference;
    for (auto _ : state) {
        application = oneMinuteOfTraffic(true);
        reference = oneMinuteOfTraffic(false);
    }
    state.counters["replacements"] = application.replacements;
    state.counters["goal_at_most"] = 6;
    state.counters["reference_each_change"] = reference.replacements;
    state.counters["history_kept"] = application.historyWritten ? 1 : 0;
}
BENCHMARK(BM_SettingsReplacementsInAMinuteAt1MBps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
