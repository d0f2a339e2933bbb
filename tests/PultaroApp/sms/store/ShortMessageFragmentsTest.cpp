#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/sms/codec/PduDecoder.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "SmsStoreFixtures.h"
#include "platform/objectstore/Database.h"

namespace {

using namespace pn::sms;
using sms_store_test::fragment;

struct Part {
    const char* phone;
    int reference;
    int part;
    int total;
    const char* text;
};

class ShortMessageFragmentsTest : public ::testing::Test {
  protected:
    std::unique_ptr<ShortMessageStore> store =
        ShortMessageStore::open(QString::fromUtf8(objectstore::kInMemoryPath.data()));

    void receive(std::initializer_list<Part> parts) {
        for (const Part& p : parts) {
            DecodedPdu pdu = fragment(p.phone, p.reference, p.part, p.total, QString::fromUtf8(p.text));
            // Each part dated by its centre, a minute after the one before.
            pdu.serviceCentreTime = sms_store_test::utc("2026-12-13T08:00:00.000").addSecs(60 * ++received_);
            ASSERT_TRUE(store->insertReceived(pdu, "RAW"));
        }
    }
    std::vector<PNShortMessage> received() { return store->messagesWithStatus(MessageStatus::Received); }
    std::size_t waitingIn(const FragmentGroup& group) {
        const std::vector<PNShortMessage> waiting = store->incompleteMessages();
        const auto inGroup = [&](const PNShortMessage& part) { return fragmentGroupOf(part) == group; };
        return static_cast<std::size_t>(std::count_if(waiting.begin(), waiting.end(), inGroup));
    }

    // Every waiting message as if its parts had just come.
    std::vector<PNShortMessage> assembleAll() {
        std::vector<FragmentGroup> groups;
        for (const PNShortMessage& m : store->incompleteMessages()) {
            const FragmentGroup group = fragmentGroupOf(m);
            if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
        }
        return store->assembleMultipartMessages(groups, QDateTime::currentDateTimeUtc());
    }

    int received_ = 0;
};

TEST_F(ShortMessageFragmentsTest, PartsInEitherOrderJoinOnceInPartOrder) {
    for (bool reversed : {false, true}) {
        store = ShortMessageStore::open(QString::fromUtf8(objectstore::kInMemoryPath.data()));
        if (reversed)
            receive({{"5512345678", 7, 2, 2, "mundo"}, {"5512345678", 7, 1, 2, "Hola "}});
        else
            receive({{"5512345678", 7, 1, 2, "Hola "}, {"5512345678", 7, 2, 2, "mundo"}});
        const QDateTime firstPartDate = store->incompleteMessages().front().date;

        const auto joined = assembleAll();
        ASSERT_EQ(joined.size(), 1u) << reversed;
        EXPECT_EQ(joined[0].text, "Hola mundo");
        EXPECT_EQ(joined[0].phone, "5512345678");
        EXPECT_EQ(joined[0].status, MessageStatus::Received);
        EXPECT_FALSE(joined[0].read);
        EXPECT_EQ(joined[0].date, firstPartDate) << "dated as its first part";
        EXPECT_TRUE(store->incompleteMessages().empty());
        EXPECT_EQ(received().size(), 1u);
        EXPECT_TRUE(assembleAll().empty()) << "nothing is joined twice";
    }
}

TEST_F(ShortMessageFragmentsTest, IncompleteGroupStaysUntilItsLastPart) {
    receive({{"1", 9, 1, 3, "a"}, {"1", 9, 3, 3, "c"}});
    EXPECT_TRUE(assembleAll().empty());
    EXPECT_EQ(store->incompleteMessages().size(), 2u);

    receive({{"1", 9, 2, 3, "b"}});
    const auto joined = assembleAll();
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].text, "abc");
}

TEST_F(ShortMessageFragmentsTest, PartsAreGroupedBySenderReferenceAndTotalTogether) {
    receive({
        {"111", 7, 1, 2, "A1"},
        {"222", 7, 2, 2, "B2"},  // another sender, same reference
        {"111", 7, 2, 3, "C2"},  // same sender and reference, another total
        {"111", 7, 2, 2, "A2"},
    });
    const auto incomplete = store->incompleteMessages();
    QStringList order;
    for (const auto& m : incomplete) order << m.text;
    EXPECT_EQ(order, QStringList({"A1", "A2", "C2", "B2"})) << "by sender, reference, total, then part";

    const auto joined = assembleAll();
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].text, "A1A2");
    EXPECT_EQ(joined[0].phone, "111");
    QStringList left;
    for (const auto& m : store->incompleteMessages()) left << m.text;
    EXPECT_EQ(left, QStringList({"C2", "B2"}));
}

// Senders reuse references: an 8-bit one wraps every 256 messages, and some
// gateways always send the same one. A part never takes the place of a
// different part: one whose number a waiting message holds with other
// content starts a message of its own, and a part goes to the oldest message
// of its group still missing it. An identical copy of a part (the centre
// sent it again when the acknowledgement was lost) is kept once, and one of
// a joined message's part is dropped for the week its parts are remembered.
// Parts as the modem lists them, a read each inner list, each read's groups
// assembled after it, `apart` after the read before.
TEST_F(ShortMessageFragmentsTest, PartsOfMessagesSharingAReferenceJoinOnlyTheirOwnMessage) {
    struct PartOfTwo {
        int part;
        const char16_t* text;
        int reference = 32;
        int scheme = 0x00;  // 0x08: UCS-2
        bool sixteenBit = false;
        bool named = false;  // from the name "333", else from the number 333
    };
    const struct {
        const char* name;
        std::vector<std::vector<PartOfTwo>> reads;
        QStringList shown;  // "party: text", a name's party marked
        std::size_t waiting = 0;
        std::chrono::hours apart{0};
    } cases[] = {
        {"two messages one after the other, one read",
         {{{1, u"Hola "}, {2, u"mundo"}, {1, u"Chao "}, {2, u"amigo"}}},
         {"333: Chao amigo", "333: Hola mundo"}},
        {"two messages interleaved, one read",
         {{{1, u"Hola "}, {1, u"Chao "}, {2, u"mundo"}, {2, u"amigo"}}},
         {"333: Chao amigo", "333: Hola mundo"}},
        {"two messages interleaved, a read each part",
         {{{1, u"Hola "}}, {{1, u"Chao "}}, {{2, u"mundo"}}, {{2, u"amigo"}}},
         {"333: Chao amigo", "333: Hola mundo"}},
        {"the same texts in another alphabet are another message",
         {{{1, u"Hola "}, {1, u"Hola ", 32, 0x08}, {2, u"mundo"}, {2, u"mundo", 32, 0x08}}},
         {"333: Hola mundo", "333: Hola mundo"}},
        {"one message whose parts came in two alphabets",
         {{{1, u"Hola "}, {2, u"mundo", 32, 0x08}}},
         {"333: Hola mundo"}},
        {"an 8-bit and a 16-bit reference of one value",
         {{{1, u"Hola ", 18},
           {2, u"amigo", 18, 0x00, true},
           {2, u"mundo", 18},
           {1, u"Chao ", 18, 0x00, true}}},
         {"333: Chao amigo", "333: Hola mundo"}},
        {"a name and the number it spells",
         {{{1, u"Gane ", 32, 0x00, false, true},
           {2, u" 20"},
           {2, u"ya", 32, 0x00, false, true},
           {1, u"Saldo"}}},
         {"333 (name): Gane ya", "333: Saldo 20"}},
        {"a part sent again, one read", {{{1, u"Hola "}, {1, u"Hola "}, {2, u"mundo"}}}, {"333: Hola mundo"}},
        {"a part sent again, a read each part",
         {{{1, u"Hola "}}, {{1, u"Hola "}}, {{2, u"mundo"}}},
         {"333: Hola mundo"}},
        {"a second message still missing its part",
         {{{1, u"Hola "}, {1, u"Chao "}, {2, u"mundo"}}},
         {"333: Hola mundo"},
         1},
        {"a waiting part sent again, one read", {{{1, u"Hola "}, {1, u"Hola "}}}, {}, 1},
        {"a waiting part sent again, a read each part", {{{1, u"Hola "}}, {{1, u"Hola "}}}, {}, 1},
        {"a part of a joined message sent again",
         {{{1, u"Hola "}, {2, u"mundo"}}, {{2, u"mundo"}}},
         {"333: Hola mundo"}},
        {"a part of a joined message sent again while the next message waits",
         {{{1, u"Hola "}, {2, u"mundo"}}, {{1, u"Chao "}}, {{2, u"mundo"}}, {{2, u"amigo"}}},
         {"333: Chao amigo", "333: Hola mundo"}},
        {"a part of a joined message sent again six days on",
         {{{1, u"Hola "}, {2, u"mundo"}}, {{1, u"Hola "}}},
         {"333: Hola mundo"},
         0,
         std::chrono::hours(24 * 6)},
        {"the same message again a week on",
         {{{1, u"Hola "}, {2, u"mundo"}}, {{1, u"Hola "}, {2, u"mundo"}}},
         {"333: Hola mundo", "333: Hola mundo"},
         0,
         std::chrono::hours(24 * 7 + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store = ShortMessageStore::open(QString::fromUtf8(objectstore::kInMemoryPath.data()));
        QStringList shown;
        QDateTime arrival = QDateTime::currentDateTimeUtc();
        for (const std::vector<PartOfTwo>& read : c.reads) {
            std::vector<FragmentGroup> touched;
            for (const PartOfTwo& p : read) {
                const smsdeliver::Deliver deliver = sms_store_test::longMessagePart(
                    p.reference, p.sixteenBit, p.part, 2, QString::fromUtf16(p.text), p.scheme);
                const QString raw =
                    p.named ? sms_store_test::pduFromAName("333", deliver) : smsdeliver::pduHex(deliver);
                const std::optional<DecodedPdu> decoded = decodePdu(raw);
                ASSERT_TRUE(decoded) << raw.toStdString();
                const auto stored = store->insertReceived(*decoded, raw, arrival);
                ASSERT_TRUE(stored);
                touched.push_back(fragmentGroupOf(*stored));
            }
            for (const PNShortMessage& m : store->assembleMultipartMessages(touched, arrival))
                shown << m.phone + (m.alphanumericSender ? " (name): " : ": ") + m.text;
            arrival = arrival.addSecs(std::chrono::seconds(c.apart).count());
        }
        shown.sort();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(received().size(), std::size_t(c.shown.size())) << "each shown once, nothing else";
        EXPECT_EQ(store->incompleteMessages().size(), c.waiting);
    }
}

// A part that never comes: after a day, or once its sender has too many
// messages waiting, what came is shown with a notice where parts are
// missing. Parts dated by their arrival.
TEST_F(ShortMessageFragmentsTest, WhatCameOfAMessageWaitingTooLongIsShownMarkedIncomplete) {
    const QString missing = pn::StringsTables::shared().localizedString("sms.message.part.missing");
    const QDateTime arrival = sms_store_test::utc("2026-12-13T08:00:00.000");
    const struct {
        const char* name;
        std::vector<int> came;  // the parts of three that came
        std::chrono::minutes waited;
        QString shown;  // empty: still waiting
    } cases[] = {
        {"a middle part missing, a day on", {1, 3}, std::chrono::hours(24), "uno " + missing + " tres"},
        {"the first part missing", {2, 3}, std::chrono::hours(30), missing + " dostres"},
        {"the last two missing", {1}, std::chrono::hours(24), "uno " + missing},
        {"not yet a day", {1, 3}, std::chrono::hours(23) + std::chrono::minutes(59), {}},
    };
    const char* texts[] = {"", "uno", "dos", "tres"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store = ShortMessageStore::open(QString::fromUtf8(objectstore::kInMemoryPath.data()));
        for (int part : c.came)
            ASSERT_TRUE(store->insertReceived(fragment("5511", 4, part, 3, texts[part]), "RAW", arrival));
        const auto shown = store->assembleMultipartMessages({}, arrival.addSecs(60 * c.waited.count()));
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(store->incompleteMessages().size(), c.came.size());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.shown);
        EXPECT_EQ(shown[0].phone, "5511");
        EXPECT_EQ(shown[0].status, MessageStatus::Received);
        EXPECT_FALSE(shown[0].read);
        EXPECT_TRUE(store->incompleteMessages().empty());
    }
}

// A part that comes after its message was shown incomplete fills the gap at
// once: the text joined again, the notice gone once the message is whole,
// the message unread again. A copy of a part the message has is dropped; a
// different part under a number it has, or one coming more than a week after
// it, is a new message's and waits as any part does.
TEST_F(ShortMessageFragmentsTest, ALatePartFillsTheGapOfTheMessageShownWithoutIt) {
    const QString missing = pn::StringsTables::shared().localizedString("sms.message.part.missing");
    const QDateTime arrival = sms_store_test::utc("2026-12-13T08:00:00.000");
    const QDateTime shownAt = arrival.addSecs(24 * 3600);
    const struct {
        const char* name;
        std::vector<int> came;                // the parts of three there when it was shown
        std::vector<std::vector<int>> late;   // parts coming later, a read each (negative: other content)
        std::chrono::hours after;             // how long after the first part they come
        std::vector<QString> texts;           // the shown message after each read
        std::size_t waiting;                  // parts left waiting at the end
    } cases[] = {
        {"the middle part", {1, 3}, {{2}}, std::chrono::hours(25), {"unodostres"}, 0},
        {"the first part", {2, 3}, {{1}}, std::chrono::hours(30), {"unodostres"}, 0},
        {"both missing parts in one read", {1}, {{3, 2}}, std::chrono::hours(26), {"unodostres"}, 0},
        {"the missing parts one read after the other",
         {1},
         {{3}, {2}},
         std::chrono::hours(26),
         {"uno " + missing + " tres", "unodostres"},
         0},
        {"a copy of a part it has", {1, 3}, {{3}}, std::chrono::hours(25), {"uno " + missing + " tres"}, 0},
        {"another part under a number it has",
         {1, 3},
         {{-3}},
         std::chrono::hours(25),
         {"uno " + missing + " tres"},
         1},
        {"another part under a number it has and the part it lacks",
         {1, 3},
         {{-3, 2}},
         std::chrono::hours(25),
         {"unodostres"},
         1},
        {"a week and more later",
         {1, 3},
         {{2}},
         std::chrono::hours(24 * 7 + 1),
         {"uno " + missing + " tres"},
         1},
    };
    const char* texts[] = {"", "uno", "dos", "tres"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store = ShortMessageStore::open(QString::fromUtf8(objectstore::kInMemoryPath.data()));
        for (int part : c.came)
            ASSERT_TRUE(store->insertReceived(fragment("5511", 4, part, 3, texts[part]), "RAW", arrival));
        const auto shown = store->assembleMultipartMessages({}, shownAt);
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_TRUE(store->setRead(shown[0].id, true));

        const QDateTime lateArrival = arrival.addSecs(std::chrono::seconds(c.after).count());
        for (std::size_t read = 0; read < c.late.size(); ++read) {
            for (int part : c.late[read]) {
                const QString text = part < 0 ? QStringLiteral("otro") : QString::fromUtf8(texts[part]);
                ASSERT_TRUE(
                    store->insertReceived(fragment("5511", 4, std::abs(part), 3, text), "RAW", lateArrival));
            }
            const auto filled = store->assembleMultipartMessages({{"5511", 4, 3}}, lateArrival);
            const bool changed = c.texts[read] != shown[0].text;
            ASSERT_EQ(filled.size(), changed ? 1u : 0u) << "at once, not a day later";
            if (changed) {
                EXPECT_EQ(filled[0].id, shown[0].id) << "the shown message itself";
                EXPECT_FALSE(filled[0].read);
            }
            ASSERT_TRUE(store->message(shown[0].id));
            EXPECT_EQ(store->message(shown[0].id)->text, c.texts[read]);
        }
        EXPECT_EQ(received().size(), 1u);
        EXPECT_EQ(store->incompleteMessages().size(), c.waiting);
    }

    // Deleted, the shown message leaves nothing for a late part to fill: it waits.
    store = ShortMessageStore::open(QString::fromUtf8(objectstore::kInMemoryPath.data()));
    ASSERT_TRUE(store->insertReceived(fragment("5511", 4, 1, 2, "uno"), "RAW", arrival));
    const auto shown = store->assembleMultipartMessages({}, shownAt);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_TRUE(store->deleteMessage(shown[0].id));
    ASSERT_TRUE(store->insertReceived(fragment("5511", 4, 2, 2, "dos"), "RAW", shownAt));
    EXPECT_TRUE(store->assembleMultipartMessages({{"5511", 4, 2}}, shownAt).empty());
    EXPECT_EQ(store->incompleteMessages().size(), 1u);
}

TEST_F(ShortMessageFragmentsTest, ASendersMessagesWaitingBeyondTheCountShowTheOldestAndOnlyTouchedGroupsAreRead) {
    const QDateTime arrival = sms_store_test::utc("2026-12-13T08:00:00.000");
    const int waiting = ShortMessageStore::kMaxWaitingMessagesPerSender;
    for (int reference = 0; reference <= waiting; ++reference)
        ASSERT_TRUE(store->insertReceived(fragment("5511", reference, 1, 2, "viejo"), "RAW",
                                          arrival.addSecs(reference)));
    // Another sender's message is complete but no arrival touched it: it is not read.
    ASSERT_TRUE(store->insertReceived(fragment("5522", 1, 1, 2, "a"), "RAW", arrival));
    ASSERT_TRUE(store->insertReceived(fragment("5522", 1, 2, 2, "b"), "RAW", arrival));

    const auto shown = store->assembleMultipartMessages({{"5511", waiting, 2}}, arrival.addSecs(60));

    ASSERT_EQ(shown.size(), 1u) << "one beyond the count";
    EXPECT_TRUE(shown[0].text.startsWith("viejo "));
    EXPECT_EQ(waitingIn({"5511", 0, 2}), 0u) << "the oldest went";
    EXPECT_EQ(waitingIn({"5511", 1, 2}), 1u);
    EXPECT_EQ(waitingIn({"5522", 1, 2}), 2u);

    const auto joined = store->assembleMultipartMessages({{"5522", 1, 2}}, arrival.addSecs(60));
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].text, "ab");
}

}  // namespace
