#include <gtest/gtest.h>

#include <QSignalSpy>

#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "platform/objectstore/Database.h"
#include "support/TempFolder.h"

namespace {

using namespace pn::sms;

std::unique_ptr<ShortMessageStore> memoryStore() {
    auto store = ShortMessageStore::open(QString::fromUtf8(objectstore::kInMemoryPath.data()));
    EXPECT_TRUE(store);
    return store;
}

TEST(ShortMessageStoreTest, OutgoingMessageIsQueuedWithItsPhoneWithoutBlanks) {
    auto store = memoryStore();
    const auto message = store->createOutgoingMessage("+52 55 1234\t5678", "Hola", true);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->status, MessageStatus::Queued);
    EXPECT_EQ(message->phone, "+525512345678");
    EXPECT_EQ(store->message(message->id), message);
}

}  // namespace
