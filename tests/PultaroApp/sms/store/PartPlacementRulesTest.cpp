/*
 * Runs placeParts over a table of arrivals and compares the whole list of answers. Each case turns
 * plain numbers and strings into the messages already shown and the parts still waiting, in order
 * of arrival. The answer says for each part which message takes it and whether it is a copy of one
 * already there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PultaroApp/sms/store/PartPlacementRules.h"

namespace {

using namespace pn::sms;

PartContent content(const char* data, int alphabet = 0) { return {alphabet, {}, QByteArray(data)}; }

// The limit is inclusive: a part arriving at this very instant can still fill a shown message,
// while one a millisecond later is placed among the waiting ones.
const QDateTime kShownUntil = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);
const QDateTime kWithin = kShownUntil;
const QDateTime kAfter = kShownUntil.addMSecs(1);

struct Arriving {
    int number;
    const char* data;
    int alphabet = 0;
    QDateTime arrived = kWithin;
};

// The first flag says whether the index counts shown or waiting messages, and the last one marks a
// copy. The two counts are separate, so waits(0) and fills(0) in one answer mean different
// messages.
constexpr PartPlacement waits(int message) { return {false, message, false}; }
constexpr PartPlacement copyOfWaiting(int message) { return {false, message, true}; }
constexpr PartPlacement fills(int message) { return {true, message, false}; }
constexpr PartPlacement copyOfShown(int message) { return {true, message, true}; }

// In the last case both shown messages lack part 2. "b" fills message 0, so "y" finds another part
// 2 there and goes on to message 1.
TEST(PartPlacementRules, APartGoesToTheOldestMessageMissingItAndNeverReplacesAnother) {
    const struct {
        const char* name;
        std::vector<std::map<int, const char*>> shown;  // the parts each shown message has
        std::vector<Arriving> parts;
        std::vector<PartPlacement> placed;
    } cases[] = {
        {"nothing waiting", {}, {}, {}},
        {"the parts of one message", {}, {{2, "b"}, {1, "a"}}, {waits(0), waits(0)}},
        {"two messages under one reference",
         {},
         {{1, "a"}, {1, "x"}, {2, "b"}, {2, "y"}},
         {waits(0), waits(1), waits(0), waits(1)}},
        {"a third part 1 starts a third message",
         {},
         {{1, "a"}, {1, "x"}, {1, "p"}},
         {waits(0), waits(1), waits(2)}},
        {"a copy of a part", {}, {{1, "a"}, {1, "a"}, {2, "b"}}, {waits(0), copyOfWaiting(0), waits(0)}},
        {"a copy of the second message's part",
         {},
         {{1, "a"}, {1, "x"}, {1, "x"}},
         {waits(0), waits(1), copyOfWaiting(1)}},
        {"the same octets in another alphabet", {}, {{1, "a", 0}, {1, "a", 1}}, {waits(0), waits(1)}},
        {"a part a shown message lacks", {{{1, "a"}, {3, "c"}}}, {{2, "b"}}, {fills(0)}},
        {"a part a shown message lacks, too late", {{{1, "a"}, {3, "c"}}}, {{2, "b", 0, kAfter}}, {waits(0)}},
        {"a copy of a part a shown message has", {{{1, "a"}}}, {{1, "a"}}, {copyOfShown(0)}},
        {"a copy of a part a shown message has, too late", {{{1, "a"}}}, {{1, "a", 0, kAfter}}, {waits(0)}},
        {"another part under a number a shown message has",
         {{{1, "a"}}},
         {{1, "x"}, {2, "y"}},
         {waits(0), fills(0)}},
        {"the older of two shown messages first",
         {{{1, "a"}}, {{1, "x"}}},
         {{2, "b"}, {2, "y"}},
         {fills(0), fills(1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ShownParts> shown;
        for (const auto& parts : c.shown) {
            ShownParts message{{}, kShownUntil};
            for (const auto& [number, data] : parts) message.parts[number] = content(data);
            shown.push_back(std::move(message));
        }
        std::vector<WaitingPart> parts;
        // Arrival order must be kept, since an earlier part decides where a later one fits.
        for (const Arriving& part : c.parts)
            parts.push_back({part.number, content(part.data, part.alphabet), part.arrived});
        EXPECT_EQ(placeParts(shown, parts), c.placed);
    }
}

}  // namespace
