// The SIM services on their own: the German contract test's IMSI through its
// hook, the home zone and the carrier name, and the SIM's multi-zone answer.

#include <gtest/gtest.h>

#include <algorithm>

#include "PultaroApp/modem/device/SimServices.h"
#include "tests/PultaroApp/modem/device/CapabilityTestSupport.h"

namespace {

using pn::SimServices;

TEST(SimServices, TheGermanContractTestAsksForTheImsiUntilItHasOneASecondApart) {
    struct Case {
        int answeredOnTry;  // 0: never
        // Without a value there was no IMSI to judge, so the prepaid state stays false and no
        // change is signalled.
        std::optional<bool> prepaid;
        std::size_t pauses;
    };
    // An IMSI at the first try needs no pause, one at the fourth needs the 3 pauses between the
    // tries, and one that never comes gives up after 10 pauses.
    for (const Case& c : {Case{1, true, 0}, Case{4, true, 3}, Case{0, std::nullopt, 10}}) {
        SCOPED_TRACE(c.answeredOnTry);
        modemtest::ChannelBench bench;
        int tries = 0;
        SimServices services(bench.channel(), false, [&] {
            ++tries;
            // An empty text means no IMSI yet. The count is at least 1 here, so a case with 0
            // never matches. The IMSI starts with 26207, which is what the rule's pattern looks
            // for, so the SIM reads as prepaid.
            return tries == c.answeredOnTry ? QStringLiteral("262071234567890") : QString();
        });
        int changes = 0;
        QObject::connect(&services, &SimServices::isPrepaidChanged, [&] { ++changes; });
        services.updateContractInfo(SimServices::kContractZoneDE, QStringLiteral("match-imsi:^26207"));
        EXPECT_EQ(tries, c.answeredOnTry ? c.answeredOnTry : SimServices::kContractImsiAttempts);
        EXPECT_EQ(changes, c.prepaid.value_or(false) ? 1 : 0);
        EXPECT_EQ(services.isPrepaid(), c.prepaid.value_or(false));
        // The scheduler keeps a record of the waits, and updateContractInfo returns with its tries
        // done, so no time has to be moved on here.
        const auto pauses = bench.scheduler().pauses();
        EXPECT_EQ(pauses.size(), c.pauses);
        EXPECT_TRUE(std::all_of(pauses.begin(), pauses.end(),
                                [](auto pause) { return pause == SimServices::kContractImsiPause; }));
    }
}

TEST(SimServices, AFakePrepaidSimIsPrepaidWithoutAsking) {
    modemtest::ChannelBench bench;
    bool asked = false;
    SimServices services(bench.channel(), true, [&] {
        asked = true;
        return QString();
    });
    // The rule and the missing IMSI would both be open questions for a normal SIM; the true passed
    // to the constructor settles the answer before the hook is needed.
    services.updateContractInfo(SimServices::kContractZoneDE, QStringLiteral("contract"));
    EXPECT_TRUE(services.isPrepaid());
    EXPECT_FALSE(asked);
}

TEST(SimServices, TheHomeZoneRefreshesTheCarrierNameAndAnUnreadRecordOnlyLeavesIt) {
    modemtest::ChannelBench bench;
    SimServices services(bench.channel(), false, {});
    QStringList changes;
    QObject::connect(&services, &SimServices::isHomeZoneChanged, [&] { changes << "home"; });
    QObject::connect(&services, &SimServices::currentZoneChanged, [&] { changes << "zone"; });
    QObject::connect(&services, &SimServices::carrierNameChanged, [&] { changes << "carrier"; });

    // The zone is the record without its trailing FF filler, so 3132FF...FF gives 3132. Together
    // with the flags 01 it reads as the home zone, and the signals come in the order zone, home,
    // carrier.
    services.updateCurrentZone(QStringLiteral("3132FFFFFFFFFFFFFFFFFFFFFFFFFFFF"), QStringLiteral("01"));
    EXPECT_EQ(changes, (QStringList{"zone", "home", "carrier"}));
    EXPECT_EQ(services.currentZone(), QStringLiteral("3132"));
    services.updateCurrentZone(QStringLiteral("3132FFFFFFFFFFFFFFFFFFFFFFFFFFFF"), QStringLiteral("01"));
    // The first reading gave three signals and the repeated one adds only the carrier's, 3 + 1 =
    // 4.
    EXPECT_EQ(changes.size(), 4) << "the carrier refreshes at every home reading, the rest only on change";

    changes.clear();
    // The flags still say 01, but without a record the SIM no longer counts as being in its home
    // zone. The carrier name is not refreshed either.
    services.updateCurrentZone(QString(), QStringLiteral("01"));
    EXPECT_EQ(changes, QStringList{"home"});
    EXPECT_FALSE(services.isHomeZone());
    EXPECT_EQ(services.currentZone(), QStringLiteral("3132")) << "an unread record keeps the zone";
}

TEST(SimServices, TheSimIsAskedForMultiZoneOnce) {
    modemtest::ChannelBench bench("");
    SimServices services(bench.channel(), false, {});
    // -1 stands for not asked yet; an answer of either kind replaces it.
    EXPECT_EQ(services.multizoneEnabled(), -1);
    services.isMultiZoneEnabled();
    const int answer = services.multizoneEnabled();
    EXPECT_NE(answer, -1);
    // Counting the lines the modem received shows whether a second call goes out to it or uses the
    // answer already kept.
    const auto asked = bench.modem().sim().receivedLines().size();
    services.isMultiZoneEnabled();
    EXPECT_EQ(bench.modem().sim().receivedLines().size(), asked);
    EXPECT_EQ(services.multizoneEnabled(), answer);
}

}  // namespace
