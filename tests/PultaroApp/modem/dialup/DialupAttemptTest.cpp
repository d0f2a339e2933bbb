// The dial-up attempt over a scripted link, in virtual time: each link event
// and each end (cancel, failure from outside, time-outs) in each state, and
// what the delegate and the link see of it.
#include <gtest/gtest.h>

#include "PultaroApp/connection/devices/KVDeviceConnectionDelegate.h"
#include "PultaroApp/modem/dialup/DialupAttempt.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

using namespace std::chrono_literals;
using pn::DialupAttempt;
using State = DialupAttempt::State;

// Each callback appends one word to a shared list, so a test checks both which callback came and
// how many came. "failed" and "next" stand apart because the choice between those two callbacks is
// what the iterate flag of begin() decides.
class RecordingDelegate final : public KVDeviceConnectionDelegate {
  public:
    void deviceConnectionFailedToProfile(const QVariantMap&, const std::optional<Error>& error) override {
        outcomes << "failed";
        lastError = error;
    }
    void deviceSmartConnectionFailed_NextProfile(const QVariantMap&, const std::optional<Error>& error) override {
        outcomes << "next";
        lastError = error;
    }
    void deviceConnectionSucceedToProfile(const QVariantMap& request) override {
        outcomes << "succeeded";
        // Set on success alone, as lastError is set on the two failures alone; each keeps its
        // older value through the other kind of outcome.
        last = request;
    }
    std::optional<QString> passwordForProfile(const QVariantMap&) override { return std::nullopt; }
    void incrementaPasswordCount() override {}

    QStringList outcomes;
    QVariantMap last;
    std::optional<Error> lastError;
};

// A link the test drives: it records its starts and stops and hands the
// attempt's event sink to the test.
class FakeLink final : public pn::DialupLink {
  public:
    // Refused starts are counted too, and the sink is stored before the refusal. An empty return
    // means the link has started, while a Refusal carries a reason and, if the test set one, an
    // error.
    std::optional<Refusal> start(pn::DialupLinkEvents& sink) override {
        ++starts;
        events = &sink;
        if (refuse) return Refusal{"refused", refusalError};
        return std::nullopt;
    }
    void stop() override {
        ++stops;
        // After a stop there is no sink to call, so a test has to raise its link events before the
        // attempt ends in failure.
        events = nullptr;
    }

    pn::DialupLinkEvents* events = nullptr;
    bool refuse = false;
    std::optional<Error> refusalError;
    int starts = 0;
    int stops = 0;
};

// In order: the wait before the link is started, the limit for seeing it connecting, and the limit
// for being connected. With these values the start comes at 1 s, and the limits run out 30 s and
// 180 s after it.
constexpr DialupAttempt::Timing kTiming{1000ms, 30000ms, 180000ms};

class DialupAttemptTest : public testing::Test {
  protected:
    DialupAttemptTest() {
        attempt.setEndHandler([this](bool succeeded) { ends << (succeeded ? "success" : "failure"); });
    }
    // Begins an attempt and brings it to `state`.
    void bringTo(State state, bool iterate = false) {
        // A failed ASSERT here leaves only this helper, not the test that called it. The request
        // carries a name so that a test can recognise it when the delegate gets it back.
        ASSERT_TRUE(attempt.begin(link, kTiming, {{"name", "A"}}, &delegate, iterate));
        if (state == State::Waiting) return;
        // Compared with the count before the delay, because a test may bring several attempts in
        // turn to a state over the same link.
        const int starts = link.starts;
        scheduler.advance(kTiming.startDelay);
        ASSERT_EQ(link.starts, starts + 1);
        // Started is reached by the delay alone; Connecting also needs the link's own event, sent
        // here at the very moment of the start. Both limits can therefore be counted from the
        // start in the tests.
        if (state == State::Connecting) link.events->linkConnecting();
        ASSERT_EQ(attempt.state(), state);
    }

    // Declared before the attempt, which is constructed with it; members are constructed in the
    // order of their declaration.
    platform::FakeScheduler scheduler;
    DialupAttempt attempt{scheduler};
    FakeLink link;
    RecordingDelegate delegate;
    QStringList ends;
};

// What reaches an attempt, in each state it can be in when it does.
enum class Event { Connecting, Connected, Disconnected, Failed, Cancel, FailFromOutside };

// One row of the table. Empty outcomes mean that the attempt goes on after the event, and stops is
// counted before any time has passed, so a later time-out does not show in it.
struct EventCase {
    const char* name;
    State state;
    Event event;
    State stateAfter;
    QStringList outcomes;
    int stops;  // the link's, after the event
};

class EventsByState : public DialupAttemptTest, public testing::WithParamInterface<EventCase> {};

TEST_P(EventsByState, MoveTheAttemptOn) {
    const EventCase& c = GetParam();
    bringTo(c.state);
    switch (c.event) {
        case Event::Connecting: link.events->linkConnecting(); break;
        case Event::Connected: link.events->linkConnected(); break;
        case Event::Disconnected: link.events->linkDisconnected(); break;
        case Event::Failed: link.events->linkFailed("gave up"); break;
        case Event::Cancel: attempt.cancel(); break;
        case Event::FailFromOutside: attempt.fail("the modem went away"); break;
    }
    EXPECT_EQ(attempt.state(), c.stateAfter);
    EXPECT_EQ(delegate.outcomes, c.outcomes);
    EXPECT_EQ(link.stops, c.stops);
    EXPECT_EQ(ends.size(), c.outcomes.size()) << "the end handler runs with the callback";

    // Nothing more follows: no late time-out, no start of a cancelled attempt.
    scheduler.advance(200s);
    // 200 s is beyond the longest limit of 180 s. An attempt still running must therefore time out
    // and add one outcome, as StartedSeesConnecting goes from 0 to 1, while an ended one must add
    // none.
    EXPECT_EQ(delegate.outcomes.size(), c.outcomes.size() + (c.stateAfter == State::Idle ? 0 : 1));
    // The event came before the 1 s delay was over, so the start that was still scheduled must
    // have been dropped with the attempt.
    if (c.state == State::Waiting && c.stateAfter == State::Idle) {
        EXPECT_EQ(link.starts, 0);
    }
}

// A link is stopped only when a started attempt fails: success leaves it up, and a waiting attempt
// has nothing to stop. A down link is ignored in Started, where it may simply not have begun to
// dial, but ends the attempt in Connecting. Waiting has no rows for link events because the link
// has no sink until it is started.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventsByState,
    testing::Values(
        EventCase{"StartedSeesConnecting", State::Started, Event::Connecting, State::Connecting, {}, 0},
        EventCase{"StartedConnects", State::Started, Event::Connected, State::Idle, {"succeeded"}, 0},
        EventCase{"StartedIgnoresADownLink", State::Started, Event::Disconnected, State::Started, {}, 0},
        EventCase{"StartedLinkGivesUp", State::Started, Event::Failed, State::Idle, {"failed"}, 1},
        EventCase{"StartedCancelled", State::Started, Event::Cancel, State::Idle, {"failed"}, 1},
        EventCase{"StartedFailedFromOutside", State::Started, Event::FailFromOutside, State::Idle, {"failed"}, 1},
        EventCase{"ConnectingConnects", State::Connecting, Event::Connected, State::Idle, {"succeeded"}, 0},
        EventCase{"ConnectingLinkGoesDown", State::Connecting, Event::Disconnected, State::Idle, {"failed"}, 1},
        EventCase{"ConnectingLinkGivesUp", State::Connecting, Event::Failed, State::Idle, {"failed"}, 1},
        EventCase{"ConnectingCancelled", State::Connecting, Event::Cancel, State::Idle, {"failed"}, 1},
        EventCase{"WaitingCancelledNeverStarts", State::Waiting, Event::Cancel, State::Idle, {"failed"}, 0},
        EventCase{"WaitingFailedFromOutside", State::Waiting, Event::FailFromOutside, State::Idle, {"failed"}, 0}),
    [](const testing::TestParamInfo<EventCase>& param) { return std::string(param.param.name); });

TEST_F(DialupAttemptTest, TheLinkStartsAfterTheDelayAndOnlyOneAttemptRuns) {
    bringTo(State::Waiting, true);
    // The refused call passes an empty request and no iteration; the first attempt must keep its
    // own, which the name "A" checks further down.
    EXPECT_FALSE(attempt.begin(link, kTiming, {}, &delegate, false)) << "a second attempt is refused";
    // The two steps, 999 ms and 1 ms, pin the start to exactly 1000 ms: not earlier, and not a
    // tick later.
    scheduler.advance(999ms);
    EXPECT_EQ(link.starts, 0);
    scheduler.advance(1ms);
    EXPECT_EQ(link.starts, 1);
    link.events->linkConnected();
    EXPECT_EQ(delegate.outcomes, QStringList{"succeeded"});
    EXPECT_EQ(delegate.last.value("name"), "A") << "the request given to begin()";

    ASSERT_TRUE(attempt.begin(link, kTiming, {}, &delegate, true)) << "the next attempt may begin";
    // This cancel comes while the attempt is still waiting, so iteration changes the callback even
    // when the link was never started for it.
    attempt.cancel();
    EXPECT_EQ(delegate.outcomes, (QStringList{"succeeded", "next"})) << "an iterating attempt asks for the next";
}

TEST_F(DialupAttemptTest, ARefusedStartFailsWithItsErrorAndStopsNothing) {
    link.refuse = true;
    link.refusalError = Error{QStringLiteral("KOVAErrorDomain"), 7, {}};
    // Only Waiting can be asked of the helper here: the refusal ends the attempt as soon as the
    // delay is over, so the helper's check for Started would fail.
    bringTo(State::Waiting);
    scheduler.advance(kTiming.startDelay);
    EXPECT_EQ(delegate.outcomes, QStringList{"failed"});
    // Asserted rather than expected, because the next line dereferences it.
    ASSERT_TRUE(delegate.lastError);
    EXPECT_EQ(delegate.lastError->code, 7);
    EXPECT_EQ(link.stops, 0) << "what runs was not started by the attempt";
    EXPECT_FALSE(attempt.isRunning());
}

TEST_F(DialupAttemptTest, TimeOuts) {
    const struct {
        const char* name;
        bool seenConnecting;
        platform::Duration failsAfterStart;
    } cases[] = {{"not seen connecting", false, 30000ms}, {"connecting, never connected", true, 180000ms}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run on one fixture, so the outcomes and the stop count of the first must be
        // cleared before the second is judged.
        delegate.outcomes.clear();
        link.stops = 0;
        bringTo(c.seenConnecting ? State::Connecting : State::Started);
        // One millisecond short of the limit nothing may have happened, for example at 29,999 ms;
        // the next millisecond makes it 30,000 and ends the attempt.
        scheduler.advance(c.failsAfterStart - 1ms);
        EXPECT_TRUE(delegate.outcomes.isEmpty());
        scheduler.advance(1ms);
        EXPECT_EQ(delegate.outcomes, QStringList{"failed"});
        EXPECT_EQ(link.stops, 1) << "the timed-out link is stopped";
        // Neither limit may leave a timer behind, or it could strike an attempt begun later.
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }

    // Without time-outs the link alone ends the attempt.
    ASSERT_TRUE(attempt.begin(link, {}, {}, &delegate, false));
    // The hour also carries the attempt past its start, which gives the link the sink used below.
    scheduler.advance(1h);
    EXPECT_TRUE(attempt.isRunning());
    link.events->linkFailed("gave up");
    EXPECT_FALSE(attempt.isRunning());
}

TEST_F(DialupAttemptTest, TheCallbackMayBeginTheNextAttempt) {
    bool begunAgain = false;
    struct Retrying final : KVDeviceConnectionDelegate {
        std::function<void()> onFailure;
        void deviceConnectionFailedToProfile(const QVariantMap&, const std::optional<Error>&) override { onFailure(); }
        void deviceSmartConnectionFailed_NextProfile(const QVariantMap&, const std::optional<Error>&) override {}
        void deviceConnectionSucceedToProfile(const QVariantMap&) override {}
        std::optional<QString> passwordForProfile(const QVariantMap&) override { return std::nullopt; }
        void incrementaPasswordCount() override {}
    } retrying;
    // Runs inside the failure callback, so begin() succeeds only if the attempt is already idle
    // when it calls the delegate. The new attempt reports to the recording delegate, so its own
    // end would not begin yet another.
    retrying.onFailure = [&] { begunAgain = attempt.begin(link, kTiming, {}, &delegate, false); };
    ASSERT_TRUE(attempt.begin(link, kTiming, {}, &retrying, false));
    attempt.cancel();
    EXPECT_TRUE(begunAgain);
    // The state must still be that of the new attempt: cancel() may not reset anything after the
    // callback has returned.
    EXPECT_EQ(attempt.state(), State::Waiting);
}

}  // namespace
