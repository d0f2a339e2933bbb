// The own-number query on virtual time over a fake modem: the two attempts,
// the answer (right or wrong) ending the query, and the faults that stop it
// before or between the attempts.

#include <gtest/gtest.h>

#include <memory>

#include "PultaroApp/services/prepay/es/OwnNumberModem.h"
#include "PultaroApp/services/prepay/es/OwnNumberQuery.h"
#include "PultaroApp/sms/contracts/SMSNotifications.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

using namespace std::chrono_literals;
using Outcome = pn::OwnNumberQuery::Outcome;
using Readiness = pn::OwnNumberModem::Readiness;

// Readiness and acceptance are set separately, so a test can have a modem that reports Ready and
// still refuses the text.
class FakeModem final : public pn::OwnNumberModem {
  public:
    Readiness readiness() const override { return readiness_; }
    bool sendText(const QString& text, const QString& recipient) override {
        // A refused text is not recorded, so `sent` holds only what the modem took.
        if (!accepts) return false;
        sent << text + " -> " + recipient;
        return true;
    }
    Readiness readiness_ = Readiness::Ready;
    bool accepts = true;
    QStringList sent;
};

// The services are declared before query because query is constructed from them, and members are
// destroyed in reverse, so they also outlive it. A case that makes its own bench starts with empty
// defaults, no pending timers and nothing sent.
struct QueryBench {
    QueryBench() {
        QObject::connect(&query, &pn::OwnNumberQuery::finished, [this](Outcome o) { outcomes << o; });
    }
    // A flag that was never written reads as not querying.
    bool querying() const { return defaults.boolean("KOVAIsQueryingNumber").value_or(false); }
    // What the SMS pipeline does when the operator's answer arrives.
    void answer(bool accepted) {
        // The flag is lowered before the notification is posted, so whoever receives the
        // notification already finds it cleared.
        defaults.set("KOVAIsQueryingNumber", false);
        // The tests look at the outcome right after this call without advancing the scheduler, so
        // they rely on the notification being delivered within post().
        center.post(kKOVAEndQueryingNumber, {}, {{kOwnNumberAcceptedKey, accepted}});
    }

    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    FakeModem modem;
    pn::OwnNumberQuery query{{scheduler, center, defaults, modem}};
    QList<Outcome> outcomes;
};

// The form FakeModem::sendText records: text, arrow, recipient. The same word goes to both
// numbers, so only the recipient tells the attempts apart.
const QString kFirst = "numero -> 657702";
const QString kResend = "numero -> 0223523";

TEST(OwnNumberQuery, AnAnswerEndsTheQueryInEitherAttempt) {
    struct Case {
        const char* name;
        std::chrono::seconds answerAfter;
        bool accepted;
        QStringList sent;
        Outcome outcome;
    };
    // The time-out is 25 s. An answer at 20 s finds one text sent; at 40 s the resend of second 25
    // is 15 s old; at 49 s the second attempt has one second left before it would fail at 50 s.
    const Case cases[] = {
        {"answered after 20 s", 20s, true, {kFirst}, Outcome::Answered},
        {"answered in the resend", 40s, true, {kFirst, kResend}, Outcome::Answered},
        {"a wrong answer", 20s, false, {kFirst}, Outcome::WrongAnswer},
        {"a wrong answer to the resend", 49s, false, {kFirst, kResend}, Outcome::WrongAnswer},
    };
    for (const Case& c : cases) {
        QueryBench bench;
        bench.query.start();
        EXPECT_TRUE(bench.query.isAsking()) << c.name;
        EXPECT_TRUE(bench.querying()) << c.name;

        bench.scheduler.advance(c.answerAfter);
        bench.answer(c.accepted);
        EXPECT_EQ(bench.outcomes, QList<Outcome>{c.outcome}) << c.name;
        EXPECT_FALSE(bench.query.isAsking()) << c.name;

        // Two minutes outlast both time-outs, so a timer left armed by the answer would show as
        // another text or a second outcome.
        bench.scheduler.advance(2min);
        EXPECT_EQ(bench.modem.sent, c.sent) << c.name << ": nothing sent once answered";
        EXPECT_EQ(bench.outcomes.size(), 1) << c.name;
        EXPECT_FALSE(bench.querying()) << c.name;
    }
}

TEST(OwnNumberQuery, TwoTimeOutsFailTheQueryAndClearTheFlag) {
    QueryBench bench;
    bench.query.start();
    // Exactly the first time-out: the resend goes out in this step, and the flag stays up between
    // the attempts.
    bench.scheduler.advance(25s);
    EXPECT_EQ(bench.modem.sent, (QStringList{kFirst, kResend}));
    EXPECT_EQ(bench.query.attempt(), 2);
    EXPECT_TRUE(bench.querying());

    // 25 + 24 = 49 s: one second short of the second time-out, so the query must still be open.
    // The next second closes it, which pins the second attempt to a full 25 s of its own.
    bench.scheduler.advance(24s);
    EXPECT_TRUE(bench.outcomes.isEmpty());
    bench.scheduler.advance(1s);
    EXPECT_EQ(bench.outcomes, QList<Outcome>{Outcome::NoAnswer});
    EXPECT_FALSE(bench.querying());
    EXPECT_FALSE(bench.query.isAsking());

    // A late answer is not this query's any more; a new one starts over.
    bench.answer(true);
    EXPECT_EQ(bench.outcomes.size(), 1);
    bench.query.start();
    // The last text before this was the resend, so finding kFirst here shows that the new query
    // began again at the first attempt.
    EXPECT_EQ(bench.modem.sent.last(), kFirst);
}

TEST(OwnNumberQuery, AModemThatCannotSendStopsTheQueryWithoutAnythingPending) {
    struct Case {
        const char* name;
        Readiness readiness;
        bool accepts;
        // Without a modem or a registration the query ends silently; radio off and no SIM have
        // outcomes of their own; a ready modem that refuses the text counts as no answer.
        QList<Outcome> outcomes;  // none: nothing visible
    };
    const Case cases[] = {
        {"no modem", Readiness::NoModem, true, {}},
        {"not registered", Readiness::NotRegistered, true, {}},
        {"radio off", Readiness::RadioOff, true, {Outcome::RadioOff}},
        {"no SIM", Readiness::NoSim, true, {Outcome::NoSim}},
        {"the modem refuses", Readiness::Ready, false, {Outcome::NoAnswer}},
    };
    for (const Case& c : cases) {
        QueryBench bench;
        bench.modem.readiness_ = c.readiness;
        bench.modem.accepts = c.accepts;
        bench.query.start();
        // Checked before time moves: the outcome, if there is one, is emitted inside start().
        EXPECT_EQ(bench.outcomes, c.outcomes) << c.name;
        EXPECT_FALSE(bench.query.isAsking()) << c.name;
        EXPECT_FALSE(bench.querying()) << c.name;
        EXPECT_TRUE(bench.modem.sent.isEmpty()) << c.name;
        // Longer than both attempts together, so a time-out armed despite the failure would add an
        // outcome and break the comparison below.
        bench.scheduler.advance(2min);
        EXPECT_EQ(bench.outcomes, c.outcomes) << c.name << ": no time-out armed";
    }
}

// The first text leaves normally and the modem changes state while the answer is awaited.
// Readiness is therefore looked at again before the resend, not only in start().
TEST(OwnNumberQuery, AModemLostBeforeTheResendEndsTheQueryWithItsAlert) {
    const struct {
        Readiness readiness;
        Outcome outcome;
    } cases[] = {{Readiness::RadioOff, Outcome::RadioOff},
                 {Readiness::NoSim, Outcome::NoSim},
                 {Readiness::NoModem, Outcome::NoAnswer},
                 {Readiness::NotRegistered, Outcome::NoAnswer}};
    for (const auto& c : cases) {
        QueryBench bench;
        bench.query.start();
        bench.modem.readiness_ = c.readiness;
        bench.scheduler.advance(25s);
        EXPECT_EQ(bench.modem.sent, QStringList{kFirst});
        EXPECT_EQ(bench.outcomes, QList<Outcome>{c.outcome});
        EXPECT_FALSE(bench.querying());
    }
}

TEST(OwnNumberQuery, IgnoresAnswersToQueriesItDidNotStartAndPressesWhileAsking) {
    QueryBench bench;
    // With no query started, the notification must not produce an outcome.
    bench.answer(true);
    EXPECT_TRUE(bench.outcomes.isEmpty());

    bench.query.start();
    bench.scheduler.advance(10s);
    // A second start() at 10 s is ignored: no extra text, and the running time-out is not
    // restarted.
    bench.query.start();
    EXPECT_EQ(bench.modem.sent, QStringList{kFirst});
    // 10 + 15 = 25 s after the first start. Had the second start() rearmed the time-out, the
    // resend would only come at 35 s.
    bench.scheduler.advance(15s);
    EXPECT_EQ(bench.modem.sent, (QStringList{kFirst, kResend})) << "the first time-out kept its time";
}

// The application quitting while the operator is asked: the flag would make
// the pipeline take the operator's next message as an answer.
TEST(OwnNumberQuery, GoingWhileAskingClearsTheFlag) {
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    FakeModem modem;
    // Held by pointer so that it can be destroyed while its services live on and can still be
    // examined.
    auto query = std::make_unique<pn::OwnNumberQuery>(pn::OwnNumberQuery::Services{scheduler, center, defaults, modem});
    query->start();
    ASSERT_TRUE(defaults.boolean("KOVAIsQueryingNumber").value_or(false));

    query.reset();
    // No value_or here: the destructor must leave a stored false.
    EXPECT_EQ(defaults.boolean("KOVAIsQueryingNumber"), false);
    // A timer surviving the query would fire in this span and send the resend, or call into a
    // destroyed object.
    scheduler.advance(2min);
    EXPECT_EQ(modem.sent, QStringList{kFirst}) << "no time-out left armed";
}

}  // namespace
