// The accounting's costs. Period totals over ten years of daily sessions
// (3,650 connections and 20,000 SMS): over all of them in memory, at a
// reload of the loaded record, and at the first load from the store; budget
// 10 ms. The feed of one
// data-session update into the running session, with the alert check and the
// dock's refresh notification: without a checkpoint (the usual second) and
// with one (every 0.15 MB); budget 20 microseconds for the usual second.

#include <benchmark/benchmark.h>

#include <QSignalBlocker>

#include "ExpensesTestSupport.h"
#include "PultaroApp/expenses/ExpenseTotals.h"
#include "PultaroApp/expenses/KVExpensesSessionFeed.h"
#include "PultaroApp/expenses/KVUsageAlerts.h"
#include "PultaroApp/expenses/PNHistoricController.h"
#include "platform/objectstore/Transaction.h"

namespace {

using namespace expensestest;
using namespace std::chrono_literals;

// Ten years of one connection a day and 20,000 SMS, ending today.
void fillTenYears(Model& model, KVExpensesManager& manager) {
    manager.loadOnlyExpenses();
    auto* db = model.store.managedObjectContext().database("Expenses");
    expenses::ExpenseStore store(*db);
    objectstore::Transaction tx(*db);
    const expenses::Millis day = 24LL * 3600 * 1000;
    const expenses::Millis end = at(2012, 6, 1);
    for (int i = 0; i < 3650; ++i) {
        expenses::KVExpenseSession s;
        s.startDate = end - (3650 - i) * day;
        s.endDate = s.startDate + 3600 * 1000;
        s.checkpointDate = *s.endDate;
        s.bytesReceived = 50LL << 20;
        s.roaming = i % 10 == 0;
        store.insertSession(manager.actualexpense()->id, s);
    }
    for (int i = 0; i < 20000; ++i) {
        expenses::KVExpenseSession s;
        s.startDate = end - static_cast<expenses::Millis>(i) * (3650 * day / 20000);
        s.endDate = s.startDate;
        s.checkpointDate = s.startDate;
        s.smssent = 1;
        store.insertSession(manager.actualexpense()->id, s);
    }
    tx.commit();
}

void BM_PeriodTotalsInMemory(benchmark::State& state) {
    Model model;
    model.setNow(2012, 6, 1);
    auto manager = model.makeManager();
    fillTenYears(model, *manager);
    expenses::ExpenseStore store(*model.store.managedObjectContext().database("Expenses"));
    const auto sessions = store.sessions(manager->actualexpense()->id);
    const auto period = expenses::currentPeriod(QDate(2012, 6, 1), 10);
    for (auto _ : state) benchmark::DoNotOptimize(expenses::periodTotals(sessions, period, std::nullopt, 0));
    state.counters["sessions"] = static_cast<double>(sessions.size());
}
BENCHMARK(BM_PeriodTotalsInMemory)->Unit(benchmark::kMillisecond);

// A reload of the record already loaded: totals and history from the
// sessions in memory (every connect and every window refresh).
void BM_ReloadWithTotalsAndHistory(benchmark::State& state) {
    Model model;
    model.setNow(2012, 6, 1);
    auto manager = model.makeManager();
    fillTenYears(model, *manager);
    PNHistoricController history(model.defaults, "mx");
    manager->setHistoricController(&history);
    manager->loadExpenses(model.devices.imsi, "10", true);
    for (auto _ : state) {
        manager->loadExpenses(model.devices.imsi, "10", true);
        benchmark::DoNotOptimize(manager->getTotalTraffic());
    }
}
BENCHMARK(BM_ReloadWithTotalsAndHistory)->Unit(benchmark::kMillisecond);

// The first load of a process: the sessions of the last seven months read
// from the store through its indexes, then the totals and the history.
void BM_FirstLoadFromTheStore(benchmark::State& state) {
    Model model;
    model.setNow(2012, 6, 1);
    fillTenYears(model, *model.makeManager());
    PNHistoricController history(model.defaults, "mx");
    for (auto _ : state) {
        auto manager = model.makeManager();
        manager->setHistoricController(&history);
        manager->loadExpenses(model.devices.imsi, "10", true);
        benchmark::DoNotOptimize(manager->getTotalTraffic());
    }
}
BENCHMARK(BM_FirstLoadFromTheStore)->Unit(benchmark::kMillisecond);

struct Feeding {
    Feeding() {
        model.setNow(2012, 6, 1);
        manager = model.makeManager();
        alerts = std::make_unique<KVUsageAlerts>(KVUsageAlerts::Services{
            *manager, model.notifications, model.defaults, model.scheduler.clock(), model.regional, &model.devices});
        feed = std::make_unique<KVExpensesSessionFeed>(KVExpensesSessionFeed::Services{
            *manager, *alerts, model.notifications, model.scheduler, &model.devices});
        session = new KVDataSession(model.modem, {model.scheduler, &model.notifications,
                                                  [this](const std::string&) -> std::optional<platform::InterfaceCounters> {
                                                      return platform::InterfaceCounters{received, sent, 0, 0};
                                                  }});
        model.modem.setSession(session);
        manager->loadOnlyExpenses();
        manager->changeAmountNormalNoTranslation(1e9);  // alerts armed, never reached
        model.modem.setLink(true);
        model.scheduler.runPending();
        model.scheduler.advance(1s);
    }
    Model model;
    std::unique_ptr<KVExpensesManager> manager;
    std::unique_ptr<KVUsageAlerts> alerts;
    std::unique_ptr<KVExpensesSessionFeed> feed;
    KVDataSession* session = nullptr;
    std::uint64_t received = 1000;
    std::uint64_t sent = 1000;
};

// `bytesPerSecond` decides how often a 0.15 MB step (and its checkpoint) falls.
void runFeed(benchmark::State& state, std::uint64_t bytesPerSecond) {
    Feeding f;
    for (auto _ : state) {
        state.PauseTiming();
        f.received += bytesPerSecond;
        f.sent += 10;
        f.model.scheduler.fakeClock().advance(1s);
        {
            // The data session's own tick (measured elsewhere), without
            // reaching the feed yet.
            const QSignalBlocker quiet(f.session);
            f.session->timerExpired();
        }
        state.ResumeTiming();
        f.feed->trafficChanged();
    }
}

void BM_FeedOneSecondWithoutCheckpoint(benchmark::State& state) { runFeed(state, 1); }
BENCHMARK(BM_FeedOneSecondWithoutCheckpoint)->Unit(benchmark::kMicrosecond);

void BM_FeedOneSecondEachACheckpoint(benchmark::State& state) { runFeed(state, expenses::kHistoryStepBytes + 1); }
BENCHMARK(BM_FeedOneSecondEachACheckpoint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
