// The mailbox rows (what each shows and counts), the toolbar's states, and
// the message table reading its rows a page at a time over a real store.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "PultaroApp/sms/mailbox/MailboxRows.h"
#include "PultaroApp/sms/mailbox/MessageTableModel.h"
#include "PultaroApp/sms/mailbox/ToolbarState.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "PultaroApp/sms/store/SmsStoreFixtures.h"
#include "platform/objectstore/Database.h"

namespace {

using pn::sms::Mailbox;
using pn::sms::MessageStatus;
using S = MessageStatus;

// A gtest ASSERT cannot stand in a function that returns a value, so these helpers throw instead;
// gtest reports the exception as a failure of the running test, and no empty store is ever
// dereferenced.
std::unique_ptr<pn::sms::ShortMessageStore> memoryStore() {
    auto store = pn::sms::ShortMessageStore::open(QString::fromUtf8(objectstore::kInMemoryPath.data()));
    if (!store) throw std::runtime_error("the store did not open");
    return store;
}

// Stores a delivered message and marks it read only on request; a new one counts as unread, which
// is what the incoming count is built from.
pn::sms::MessageId received(pn::sms::ShortMessageStore& store, const QString& from, const QString& text,
                            bool read) {
    const auto message = store.insertReceived(sms_store_test::deliver(from, text), QString());
    if (!message) throw std::runtime_error("not stored");
    if (read) store.setRead(message->id, true);
    return message->id;
}

// A new outgoing message starts as Queued, so only another status needs a second write to the
// store.
pn::sms::MessageId outgoing(pn::sms::ShortMessageStore& store, MessageStatus status, const QString& text = "out") {
    const auto message = store.createOutgoingMessage(QStringLiteral("600100200"), text, false);
    if (!message) throw std::runtime_error("not stored");
    if (status != MessageStatus::Queued) store.setStatus(message->id, status);
    return message->id;
}

TEST(MailboxRowsTest, EachRowShowsItsStatesAndCountsWhatTheWindowCounts) {
    auto store = memoryStore();
    received(*store, "611000001", "unread one", false);
    received(*store, "611000002", "unread two", false);
    received(*store, "611000003", "read", true);
    // This fragment adds nothing to the expected "(2)" of the incoming mailbox: the two whole
    // unread messages alone make that number.
    store->insertReceived(sms_store_test::fragment("611000004", 7, 1, 2, "half"), QString());
    outgoing(*store, S::Queued);
    outgoing(*store, S::Sending);
    outgoing(*store, S::Sent);
    outgoing(*store, S::Sent);
    outgoing(*store, S::Failed);
    outgoing(*store, S::Failed);
    outgoing(*store, S::Failed);
    store->createDraftMessage({QVariantMap{{"phone", "600300400"}}}, "draft", false);

    // The counts follow from the messages above: one queued and one sending make 2, three failed
    // make 3, one draft makes 1. The two sent messages still give an empty text.
    const struct {
        Mailbox mailbox;
        const char* nameKey;
        QList<MessageStatus> statuses;
        const char* phoneColumnKey;
        QString countText;
    } cases[] = {
        {Mailbox::Incoming, "sms.incoming.mailbox.name", {S::Received}, "sms.from.label", "(2)"},  // unread only
        {Mailbox::Outgoing, "sms.outgoing.mailbox.name", {S::Queued, S::Sending}, "sms.to.label", "(2)"},
        {Mailbox::Sent, "sms.sent.mailbox.name", {S::Sent}, "sms.to.label", ""},  // never counted
        {Mailbox::Drafts, "sms.draft.mailbox.name", {S::Draft}, "sms.to.label", "(1)"},
        {Mailbox::Errors, "sms.errors.mailbox.name", {S::Failed}, "sms.to.label", "(3)"},
    };
    // The loop indexes both lists with the same i, so a difference in size has to end the test
    // before it reads past the end.
    ASSERT_EQ(pn::sms::mailboxRows().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const pn::sms::MailboxRow& row = pn::sms::mailboxRows()[i];
        SCOPED_TRACE(c.nameKey);
        EXPECT_EQ(row.mailbox, c.mailbox) << "the outline's order";
        EXPECT_EQ(row.nameKey, QString::fromLatin1(c.nameKey));
        EXPECT_EQ(row.statuses, c.statuses);
        EXPECT_EQ(row.phoneColumnKey, QString::fromLatin1(c.phoneColumnKey));
        EXPECT_EQ(pn::sms::mailboxCountText(pn::sms::mailboxCount(row, *store)), c.countText);
    }
    // An empty text can come from a count of zero as well as from no count, so the missing value
    // is checked on its own here.
    EXPECT_FALSE(pn::sms::mailboxCount(pn::sms::mailboxRow(Mailbox::Sent), *store).has_value());
}

TEST(MailboxRowsTest, AnEmptyMailboxShowsNoCount) {
    auto store = memoryStore();
    for (const pn::sms::MailboxRow& row : pn::sms::mailboxRows())
        EXPECT_EQ(pn::sms::mailboxCountText(pn::sms::mailboxCount(row, *store)), "") << row.nameKey.toStdString();
    // One is the smallest count that shows, which marks the border to the zero case above.
    EXPECT_EQ(pn::sms::mailboxCountText(1), "(1)");
}

TEST(ToolbarStateTest, FollowsThePrepaidWarningTheSelectionAndTheMode) {
    using pn::sms::WindowMode;
    // An empty optional stands for an empty selection; the cases otherwise give the status of the
    // first selected message.
    const std::optional<MessageStatus> none;
    // The prepaid bar takes away new, reply and forward but leaves delete. Conversation mode
    // leaves only new, whatever is selected, and both together leave nothing.
    const struct {
        const char* what;
        bool prepay;
        std::optional<MessageStatus> first;
        WindowMode mode;
        pn::sms::ToolbarState expected;  // new, reply, forward, delete
    } cases[] = {
        {"nothing selected", false, none, WindowMode::Mailbox, {true, false, false, false}},
        {"received", false, S::Received, WindowMode::Mailbox, {true, true, true, true}},
        {"queued", false, S::Queued, WindowMode::Mailbox, {true, true, true, true}},
        {"failed", false, S::Failed, WindowMode::Mailbox, {true, true, true, true}},
        {"sent: no reply", false, S::Sent, WindowMode::Mailbox, {true, false, true, true}},
        {"draft: no reply, no forward", false, S::Draft, WindowMode::Mailbox, {true, false, false, true}},
        {"prepaid barred, received", true, S::Received, WindowMode::Mailbox, {false, false, false, true}},
        {"prepaid barred, nothing", true, none, WindowMode::Mailbox, {false, false, false, false}},
        {"conversation", false, S::Received, WindowMode::Conversation, {true, false, false, false}},
        {"conversation, prepaid barred", true, S::Received, WindowMode::Conversation, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        const pn::sms::ToolbarState state = pn::sms::toolbarState(c.prepay, c.first, c.mode);
        // The states are compared whole, so the message prints the four flags to show which one
        // differs.
        EXPECT_EQ(state, c.expected) << c.what << ": got new " << state.newMessage << " reply " << state.reply
                                     << " forward " << state.forward << " delete " << state.remove;
    }
}

class MessageTableModelTest : public testing::Test {
  protected:
    // The model is built from *store, so the store has to be declared first: members are
    // constructed in this order and destroyed in reverse.
    std::unique_ptr<pn::sms::ShortMessageStore> store = memoryStore();
    // The translator wraps each key in «», so an expected text shows whether it came from a key or
    // straight from a message.
    pn::sms::MessageTableModel model{*store, nullptr, [](const QString& key) { return "«" + key + "»"; }};
};

TEST_F(MessageTableModelTest, RowsAreNewestFirstAcrossPagesAndADeletedMessageLeavesNoShift) {
    // Two full pages and a partial third, so both page borders and a short last page are covered.
    const int count = pn::sms::MessageTableModel::kPageSize * 2 + 17;
    std::vector<pn::sms::MessageId> ids;
    store->transaction([&] {
        for (int i = 0; i < count; ++i) ids.push_back(outgoing(*store, S::Sent, QStringLiteral("message %1").arg(i)));
        return true;
    });
    model.showStatuses({S::Sent}, "sms.to.label");
    ASSERT_EQ(model.rowCount(), count);
    EXPECT_EQ(model.headerData(pn::sms::MessageTableModel::PhoneColumn, Qt::Horizontal).toString(), "«sms.to.label»");
    // The first row, the last row of page one and the first row of page two. None lies on the
    // third page, which has to stay unread until the deletion below.
    for (int row : {0, pn::sms::MessageTableModel::kPageSize - 1, pn::sms::MessageTableModel::kPageSize}) {
        const auto message = model.messageAt(row);
        ASSERT_TRUE(message) << row;
        // Messages are numbered in the order they were stored, so row 0 shows number count - 1,
        // and row kPageSize shows number kPageSize + 16.
        EXPECT_EQ(message->text, QStringLiteral("message %1").arg(count - 1 - row)) << row;
        EXPECT_EQ(model.rowOf(message->id), row);
    }

    // A message deleted behind the model's back while its page is not yet read:
    // the other rows of that page stay on their own ids.
    const int pageStart = pn::sms::MessageTableModel::kPageSize * 2;
    store->deleteMessage(model.idAt(pageStart + 1));
    // The row keeps its place and its id until a reload, but the message behind it is gone, so the
    // lookup comes back empty.
    EXPECT_FALSE(model.messageAt(pageStart + 1));
    ASSERT_TRUE(model.messageAt(pageStart + 2));
    // Reading the page by position in the store would put the next message here, one row too
    // early; comparing the ids catches that shift.
    EXPECT_EQ(model.messageAt(pageStart + 2)->id, model.idAt(pageStart + 2));

    // The result says whether the set of rows changed: true after the deletion, false for the
    // second call with nothing changed between them.
    EXPECT_TRUE(model.reload()) << "other rows";
    EXPECT_EQ(model.rowCount(), count - 1);
    // One row fewer makes count - 2 the last index, which still holds the oldest message.
    EXPECT_EQ(model.messageAt(count - 2)->text, "message 0");
    EXPECT_FALSE(model.reload()) << "the same rows";
}

TEST_F(MessageTableModelTest, ShowsTheFirstLineTheRecipientsOfADraftAndTheUnreadableText) {
    // The first number is given twice and must be shown once, so three recipients become two in
    // the phone column. The CRLF checks that no stray carriage return stays on the first line.
    store->createDraftMessage({QVariantMap{{"phone", "600300400"}}, QVariantMap{{"phone", "600300401"}},
                               QVariantMap{{"phone", "600300400"}}},
                              "first line\r\nsecond line", false);
    model.showStatuses({S::Draft}, "sms.to.label");
    ASSERT_EQ(model.rowCount(), 1);
    using Model = pn::sms::MessageTableModel;
    EXPECT_EQ(model.data(model.index(0, Model::PhoneColumn)).toString(), "600300400,600300401");
    EXPECT_EQ(model.data(model.index(0, Model::TextColumn)).toString(), "first line");

    // An unreadable message is listed among the received ones, and its text column shows a
    // translated notice. The draft stored above drops out because the statuses shown have changed.
    store->insertUnreadable(QStringLiteral("0004"));
    model.showStatuses({S::Received}, "sms.from.label");
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, Model::TextColumn)).toString(), "«sms.unreadable.message.text»");
}

}  // namespace
