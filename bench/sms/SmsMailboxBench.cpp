// The SMS window over a store of 50,000 messages of every state (a file in a
// temporary folder): opening the window (the counts, the incoming mailbox's
// ids and its first rows painted) and switching between the five mailboxes
// must each stay under 200 ms. Runs offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string>
#include <stdexcept>

#include "PultaroApp/sms/mailbox/MailboxRows.h"
#include "PultaroApp/sms/mailbox/ui/SmsMailboxWindow.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "SmsStoreFixtures.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

using pn::sms::MessageStatus;

// Times the SMS window and its mailbox counts against one store, filled on first use and then
// shared by the benchmarks. The filling spreads the message states in fixed proportions, and a
// total that does not match stops the run with an exception before anything is timed. Windows
// borrow the store from that shared object, so it has to outlive them. The benchmarks need the
// QApplication that main creates first, and they force painting with grab(), as no event loop is
// started.
constexpr int kMessages = 50000;

struct Bench {
    // Declared first so that it is destroyed last: the store is released before the temporary
    // folder removes itself and the file in it.
    QTemporaryDir folder;
    std::unique_ptr<pn::sms::ShortMessageStore> store;
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();

    Bench() {
        store = pn::sms::ShortMessageStore::open(folder.filePath(pn::sms::ShortMessageStore::kFileName));
        if (!store) throw std::runtime_error("the store did not open");
        fill();
        // fill() does not report a message the store refused, so the total over the seven states
        // is checked here.
        const int stored = store->countWithStatus({MessageStatus::Fragment, MessageStatus::Received,
                                                   MessageStatus::Queued, MessageStatus::Sent, MessageStatus::Draft,
                                                   MessageStatus::Failed, MessageStatus::Sending});
        if (stored != kMessages) throw std::runtime_error("the store holds " + std::to_string(stored) + " messages");
        std::fprintf(stderr, "store: %d messages, %d unread\n", stored,
                     store->countWithStatus({MessageStatus::Received}, true));
    }

    // Most messages received (one in ten unread) or sent, some of every other state.
    void fill() {
        store->transaction([this] {
            // The remainder by 25 chooses the state. Over 50,000 messages that makes 28,000
            // received, 12,000 sent, and 2,000 each of fragments, drafts, queued, sending and
            // failed.
            for (int i = 0; i < kMessages; ++i) {
                const QString phone = QStringLiteral("6%1").arg(i % 500, 8, 10, QChar(u'0'));
                const QString text = QStringLiteral("Message %1: see you at 10, call 55%1 or www.example.mx").arg(i);
                switch (i % 25) {
                    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
                    case 11: case 12: case 13: {
                        const auto message = store->insertReceived(sms_store_test::deliver(phone, text), {});
                        // In every 50 messages, i = 0, 10 and 30 are received and skip this call,
                        // which leaves 3,000 of the 28,000 unread.
                        if (message && i % 10 != 0) store->setRead(message->id, true);
                        break;
                    }
                    case 14:
                        // Only part 1 of 2 is inserted, so the message is never completed.
                        store->insertReceived(sms_store_test::fragment(phone, i % 256, 1, 2, text), {});
                        break;
                    case 15:
                        store->createDraftMessage({QVariantMap{{QStringLiteral("phone"), phone}}}, text, false);
                        break;
                    default: {
                        const auto message = store->createOutgoingMessage(phone, text, false);
                        // Leaves the switch, not the loop; the missing message then shows in the
                        // constructor's total.
                        if (!message) break;
                        const MessageStatus status = i % 25 == 16   ? MessageStatus::Queued
                                                     : i % 25 == 17 ? MessageStatus::Sending
                                                     : i % 25 == 18 ? MessageStatus::Failed
                                                                    : MessageStatus::Sent;
                        if (status != MessageStatus::Queued) store->setStatus(message->id, status);
                    }
                }
            }
            return true;
        });
    }

    // The window gets a plain pointer to the store, which Bench goes on owning. The lambda returns
    // each key as its own text.
    pn::sms::SmsMailboxWindow::Services services() {
        return {store.get(), nullptr, nullptr, defaults, center, scheduler,
                [](const QString& key) { return key; }, false, QStringLiteral("mx"), QStringLiteral("SMS"),
                nullptr, {}, {}, {}, {}, QStringLiteral(PN_SOURCE_DIR "/operators/latam")};
    }
};

Bench& bench() {
    // Built at the first call. Each benchmark makes that call before its timed loop, so the
    // filling is in none of the figures.
    static Bench made;
    return made;
}

void BM_OpenWindow(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        // The window lives for one iteration, so its destruction is timed along with its opening.
        pn::sms::SmsMailboxWindow window(b.services());
        window.show();
        window.grab();  // laid out and painted: the visible rows are read
    }
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SwitchMailbox(benchmark::State& state) {
    Bench& b = bench();
    pn::sms::SmsMailboxWindow window(b.services());
    window.show();
    const auto& rows = pn::sms::mailboxRows();
    // With five rows, ten iterations visit rows 1, 2, 3, 4 and 0 twice, so each step selects a
    // different mailbox from the step before.
    std::size_t next = 1;
    for (auto _ : state) {
        window.selectMailbox(rows[next % rows.size()].mailbox);
        window.grab();
        ++next;
    }
}
BENCHMARK(BM_SwitchMailbox)->Unit(benchmark::kMillisecond)->Iterations(10);

// The five counts beside the names, as every change of the store recomputes them.
void BM_MailboxCounts(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        for (const pn::sms::MailboxRow& row : pn::sms::mailboxRows())
            benchmark::DoNotOptimize(pn::sms::mailboxCount(row, *b.store));
    }
}
BENCHMARK(BM_MailboxCounts)->Unit(benchmark::kMillisecond)->Iterations(20);

// Null until qInstallMessageHandler has returned in main, hence the check before forwarding.
QtMessageHandler previousHandler = nullptr;

// The offscreen platform's remark at every window shown would bury the figures.
void quietOffscreenRemarks(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints"))) return;
    if (previousHandler != nullptr) previousHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the QApplication, whose constructor loads the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(quietOffscreenRemarks);
    QApplication application(argc, argv);
    // Runs after QApplication has taken its own options out of argv; an argument that neither
    // recognises ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
