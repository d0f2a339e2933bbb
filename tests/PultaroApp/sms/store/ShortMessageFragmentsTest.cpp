#include <gtest/gtest.h>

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

        const auto joined = store->assembleMultipartMessages();
        ASSERT_EQ(joined.size(), 1u) << reversed;
        EXPECT_EQ(joined[0].text, "Hola mundo");
        EXPECT_EQ(joined[0].phone, "5512345678");
        EXPECT_EQ(joined[0].status, MessageStatus::Received);
        EXPECT_FALSE(joined[0].read);
        EXPECT_EQ(joined[0].date, firstPartDate) << "dated as its first part";
        EXPECT_TRUE(store->incompleteMessages().empty());
        EXPECT_EQ(received().size(), 1u);
        EXPECT_TRUE(store->assembleMultipartMessages().empty()) << "nothing is joined twice";
    }
}

TEST_F(ShortMessageFragmentsTest, IncompleteGroupStaysUntilItsLastPart) {
    receive({{"1", 9, 1, 3, "a"}, {"1", 9, 3, 3, "c"}});
    EXPECT_TRUE(store->assembleMultipartMessages().empty());
    EXPECT_EQ(store->incompleteMessages().size(), 2u);

    receive({{"1", 9, 2, 3, "b"}});
    const auto joined = store->assembleMultipartMessages();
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

    const auto joined = store->assembleMultipartMessages();
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].text, "A1A2");
    EXPECT_EQ(joined[0].phone, "111");
    QStringList left;
    for (const auto& m : store->incompleteMessages()) left << m.text;
    EXPECT_EQ(left, QStringList({"C2", "B2"}));
}

TEST_F(ShortMessageFragmentsTest, InconsistentGroupIsRefusedAndItsFragmentsStay) {
    receive({{"1", 5, 1, 3, "a"}, {"1", 5, 2, 2, "b"}, {"1", 5, 2, 3, "b"}, {"1", 5, 3, 3, "c"}});
    std::vector<PNShortMessage> mixed = store->incompleteMessages();
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_FALSE(store->mergeMultipartMessages(mixed)) << "a part of total 2 among parts of total 3";
    EXPECT_FALSE(store->mergeMultipartMessages({}));
    EXPECT_EQ(store->incompleteMessages().size(), 4u);
    EXPECT_TRUE(received().empty());
}

TEST_F(ShortMessageFragmentsTest, LaterCopyOfAPartReplacesTheEarlierAndBothGo) {
    receive({{"1", 4, 1, 2, "old "}, {"1", 4, 2, 2, "end"}, {"1", 4, 1, 2, "new "}});
    const auto joined = store->assembleMultipartMessages();
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].text, "new end");
    EXPECT_TRUE(store->incompleteMessages().empty());
}

TEST_F(ShortMessageFragmentsTest, GroupAlreadyJoinedIsNotJoinedAgain) {
    receive({{"1", 3, 1, 2, "x"}, {"1", 3, 2, 2, "y"}});
    const auto fragments = store->incompleteMessages();
    ASSERT_TRUE(store->mergeMultipartMessages(fragments));
    EXPECT_FALSE(store->mergeMultipartMessages(fragments));
    EXPECT_EQ(received().size(), 1u);
}

}  // namespace
