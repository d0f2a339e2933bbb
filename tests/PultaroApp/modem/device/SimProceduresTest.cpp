// The SIM procedures on their own: the ready hook, the lock query's retries,
// and a modem that is gone.

#include <gtest/gtest.h>

#include "PultaroApp/modem/device/SimProcedures.h"
#include "tests/PultaroApp/modem/device/CapabilityTestSupport.h"

namespace {

using namespace std::chrono_literals;
using pn::SimProcedures;

TEST(SimProcedures, TheReadyHookRunsOnceAsTheSimTurnsReadyBeforeTheStateSaysSo) {
    modemtest::ChannelBench bench("pin 2468\npin-lock on");
    std::vector<int> statesSeenByTheHook;
    // The hook needs the object it is being passed to, which does not exist yet when the lambda is
    // written. The pointer is filled in right after construction, before any procedure that could
    // run the hook.
    SimProcedures* seen = nullptr;
    SimProcedures sim(bench.channel(), [&] { statesSeenByTheHook.push_back(seen->pinStatus()); });
    seen = &sim;
    int readyChanges = 0;
    QObject::connect(&sim, &SimProcedures::isPinReadyChanged, [&] { ++readyChanges; });

    sim.updatePinStatus();
    EXPECT_EQ(sim.pinStatus(), SimProcedures::kPinStatusSimPin);
    // A wrong PIN is answered with the state the SIM stays in, and the hook does not run for it.
    EXPECT_EQ(sim.sendPin(QStringLiteral("1111")), SimProcedures::kPinStatusSimPin);
    EXPECT_TRUE(statesSeenByTheHook.empty());

    EXPECT_EQ(sim.sendPin(QStringLiteral("2468")), SimProcedures::kPinStatusReady);
    sim.updatePinStatus();
    sim.updatePinStatus();
    // One entry means the hook ran once, although two more queries found the SIM ready. Its value,
    // still waiting for the PIN, shows that the hook runs before the new state is stored.
    EXPECT_EQ(statesSeenByTheHook, std::vector<int>{SimProcedures::kPinStatusSimPin});
    EXPECT_TRUE(sim.isPinReady());
    EXPECT_EQ(readyChanges, 1);
}

TEST(SimProcedures, ALockQueryWaitingForItsRetryGivesUpWhenStoppedAndTheNextOneRuns) {
    modemtest::ChannelBench bench("pin-lock on");
    SimProcedures sim(bench.channel(), {});
    // Makes the lock query fail for as long as the rule stands, so the procedure has to wait for a
    // retry.
    bench.modem().sim().control("on AT+CLCK error");
    std::vector<bool> outcomes;
    sim.updatePinEnabledStatus([&](bool answered) { outcomes.push_back(answered); });
    EXPECT_TRUE(outcomes.empty()) << "the retry waits for the scheduler";
    sim.stopPendingSteps();
    bench.scheduler().advance(SimProcedures::kPinLockRetryPause);
    // A stopped query still owes its caller an answer: once the retry pause has passed, the
    // handler has been told false exactly once.
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(sim.pinEnabledStatus(), SimProcedures::kPinLockUnknown);

    bench.modem().sim().control("clear-rules");
    // The stop does not outlast the query it ended. With the rule gone, this one succeeds inside
    // the call, with no time moved on.
    sim.updatePinEnabledStatus([&](bool answered) { outcomes.push_back(answered); });
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    EXPECT_EQ(sim.pinEnabledStatus(), SimProcedures::kPinLockOn);
    EXPECT_TRUE(sim.isPinEnabled());
}

TEST(SimProcedures, AModemThatIsGoneAnswersEveryProcedureWithoutChangingState) {
    modemtest::ChannelBench bench;
    bool hookRan = false;
    SimProcedures sim(bench.channel(), [&] { hookRan = true; });
    int statusChanges = 0;
    QObject::connect(&sim, &SimProcedures::pinStatusChanged, [&] { ++statusChanges; });

    EXPECT_EQ(sim.sendPin(QStringLiteral("2468")), SimProcedures::kPinStatusUnknown);
    EXPECT_EQ(sim.sendPuk(QStringLiteral("11223344"), QStringLiteral("2468")), SimProcedures::kPinStatusUnknown);
    // Enabling the PIN answers SimPin where the other procedures answer unknown. That is only the
    // return value; the signal count below shows that the stored state does not move.
    EXPECT_EQ(sim.sendEnablePinCode(QStringLiteral("2468")), SimProcedures::kPinStatusSimPin);
    EXPECT_EQ(sim.sendChangeOldPinCommand(QStringLiteral("2468"), QStringLiteral("1357")),
              SimProcedures::kPinStatusUnknown);
    std::optional<bool> answered;
    sim.updatePinEnabledStatus([&](bool ok) { answered = ok; });
    EXPECT_EQ(answered, false) << "no retries are scheduled for a modem that is gone";
    EXPECT_EQ(bench.scheduler().pendingCount(), 0u);
    EXPECT_EQ(statusChanges, 0);
    EXPECT_FALSE(hookRan);
}

}  // namespace
