// The guard of the windows' USSD requests: an answer passed on once and only
// while awaited, the time-out, a second request refused, cancel, and a modem
// that answers at once or after the window is gone.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "PultaroApp/services/ussd/UssdRequestGuard.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

using pn::UssdRequestGuard;
using Handler = std::function<void(const QString&)>;

// Counted in milliseconds, so 30 s. The cases step to 29999 and then to 30000 to test both sides
// of the limit.
constexpr platform::Duration kTimeout{30000};
constexpr platform::Duration kOneMs{1};

// A window's side of the guard: what reached it, in order.
struct Window {
    explicit Window(platform::Scheduler& scheduler) : guard(scheduler, kTimeout) {}

    // Empty when the guard refuses the request, otherwise the handler the modem would call. The
    // name is captured by value, because the callbacks run after this call has returned. They also
    // hold the window's address, so a window must stay where it is while a request runs.
    std::optional<Handler> start(const QString& name) {
        return guard.start<QString>([this, name](const QString& answer) { events << name + ": " + answer; },
                                    [this, name] { events << name + ": timed out"; });
    }

    UssdRequestGuard guard;
    QStringList events;
};

class UssdGuard : public testing::Test {
  protected:
    // Declared before the window, whose guard is built on it, and so destroyed after it.
    platform::FakeScheduler scheduler;
    Window window{scheduler};
};

TEST_F(UssdGuard, AnAnswerInTimeIsPassedOnOnceAndEndsTheRequest) {
    const auto handler = window.start("balance");
    ASSERT_TRUE(handler);
    EXPECT_TRUE(window.guard.running());
    scheduler.advance(kTimeout - kOneMs);
    (*handler)("Kredit 120");
    EXPECT_FALSE(window.guard.running());
    (*handler)("Kredit 120, again");
    // Goes past the moment the time-out would have come, 30000 ms after the start, so one left
    // behind by the answer would show up in the events.
    scheduler.advance(kTimeout);
    EXPECT_EQ(window.events, QStringList{"balance: Kredit 120"}) << "no second answer, no time-out";
}

TEST_F(UssdGuard, AnAnswerAfterTheTimeOutIsDropped) {
    const auto handler = window.start("balance");
    scheduler.advance(kTimeout - kOneMs);
    EXPECT_TRUE(window.events.isEmpty());
    scheduler.advance(kOneMs);
    EXPECT_EQ(window.events, QStringList{"balance: timed out"});
    EXPECT_FALSE(window.guard.running());
    (*handler)("late");
    EXPECT_EQ(window.events, QStringList{"balance: timed out"});
}

TEST_F(UssdGuard, ASecondRequestWhileOneRunsIsRefusedAndTheFirstGoesOn) {
    const auto first = window.start("balance");
    // 15000 ms here and 14999 ms after the refusal make 29999, one millisecond before the first
    // request's own time-out.
    scheduler.advance(kTimeout / 2);
    EXPECT_FALSE(window.start("top-up")) << "refused while the balance runs";
    scheduler.advance(kTimeout / 2 - kOneMs);
    EXPECT_TRUE(window.events.isEmpty()) << "the refusal did not restart the clock or end the first";
    (*first)("Kredit 5");
    EXPECT_EQ(window.events, QStringList{"balance: Kredit 5"});
    EXPECT_TRUE(window.start("top-up")) << "free again once answered";
}

TEST_F(UssdGuard, CancelDropsTheAnswerAndTheTimeOutAndFreesTheGuard) {
    const auto cancelled = window.start("menu");
    window.guard.cancel();
    EXPECT_FALSE(window.guard.running());
    // The next request starts before the old handler is called. A handler must therefore know its
    // own request: asking only whether something is running would let the old menu end the
    // submenu.
    const auto next = window.start("submenu");
    ASSERT_TRUE(next);
    (*cancelled)("old menu");
    EXPECT_TRUE(window.guard.running()) << "the cancelled request's answer does not end the next one";
    // No time has passed since the first start, so both time-outs would fall due at this same
    // moment. Only the submenu's may be heard.
    scheduler.advance(kTimeout);
    EXPECT_EQ(window.events, QStringList{"submenu: timed out"});
    window.guard.cancel();  // nothing under way: nothing happens
    EXPECT_FALSE(window.guard.running());
}

TEST_F(UssdGuard, AModemThatAnswersAtOnceLeavesNoTimeOutBehind) {
    const auto handler = window.start("code");
    (*handler)("at once");
    scheduler.advance(kTimeout * 2);
    EXPECT_EQ(window.events, QStringList{"code: at once"});
}

TEST_F(UssdGuard, TheAnswerMayStartTheNextRequest) {
    std::optional<Handler> next;
    // The next request is started from inside the answer's callback. The guard has to be free
    // before it calls back, or this start would be refused and the optional stay empty.
    const auto first = window.guard.start<QString>([&](const QString&) { next = window.start("next"); }, {});
    (*first)("menu");
    ASSERT_TRUE(next);
    // Still running after the first handler has returned: ending the first request must not be
    // done after the callback, where it would clear the one just started.
    EXPECT_TRUE(window.guard.running());
    (*next)("submenu");
    EXPECT_EQ(window.events, QStringList{"next: submenu"});
}

TEST_F(UssdGuard, AnAnswerAfterTheGuardIsGoneReachesNothing) {
    QStringList events;
    // Held by pointer so that the guard can be destroyed in the middle of the case, while the
    // handler and the scheduler live on.
    auto guard = std::make_unique<UssdRequestGuard>(scheduler, kTimeout);
    const auto handler = guard->start<QString>([&](const QString& answer) { events << answer; },
                                               [&] { events << QStringLiteral("timed out"); });
    // Destroying the guard takes its time-out off the scheduler, and the handler called afterwards
    // must find out that the guard is gone without touching it.
    guard.reset();
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "the time-out left with the guard";
    (*handler)("Kredit 1");  // the modem kept the handler
    scheduler.advance(kTimeout);
    EXPECT_TRUE(events.isEmpty());
}

}  // namespace
