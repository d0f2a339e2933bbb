// The SMS window offscreen over the pipeline's bench (a real store and
// controller on virtual time): choosing a message reads it and shows it,
// the toolbar follows the selection, the prepaid bar and the mode, forward
// keeps the number only for messages that never went out, delete asks
// first, the selection survives new arrivals, and without a store the window
// says so and writes nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QTextBrowser>

#include "PultaroApp/sms/mailbox/MailboxNotifications.h"
#include "PultaroApp/sms/mailbox/MessageTableModel.h"
#include "PultaroApp/sms/mailbox/ui/SmsMailboxWindow.h"
#include "PultaroApp/sms/pipeline/PipelineTestSupport.h"
#include "PultaroApp/sms/render/MessageMarkup.h"
#include "PultaroApp/sms/store/PhoneDisplayNames.h"
#include "PultaroApp/sms/store/SmsStoreFixtures.h"
#include "PultaroApp/sms/ui/ComposeWindows.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithImages.h"
#include "platform/addressbook/InMemoryAddressBook.h"

namespace {

using pn::sms::Mailbox;
using pn::sms::MessageStatus;

// Stands in for the compose windows and writes each request as one line of text, so a test can
// compare the whole list, including that nothing else was asked for. A forward without a number is
// written as "to nobody", which keeps an absent number apart from an empty one.
class RecordingComposeWindows final : public pn::sms::ComposeWindows {
  public:
    void newMessage() override { calls << "new"; }
    void reply(const QString& phone) override { calls << "reply " + phone; }
    void forward(const QString& text, const std::optional<QString>& phone) override {
        calls << "forward " + text + " to " + phone.value_or("nobody");
    }
    void editDraft(const pn::sms::PNShortMessage& draft) override { calls << "draft " + draft.text; }
    void toNumber(const QString& number) override { calls << "number " + number; }
    void toPeople(const std::vector<platform::Person>&) override { calls << "people"; }
    QStringList calls;
};

// The windows work on the bench, the names and the recorder held here. Each test keeps its window
// in a local variable, so the window is gone before the objects it points to.
class SmsMailboxWindowTest : public testing::Test {
  protected:
    // Creates the application once, and only if the process has none. QApplication keeps a
    // reference to argc and uses argv for as long as it lives, so all three are static.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "sms_mailbox_window_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    }
    void SetUp() override {
        // The cast fails when a plain QCoreApplication already exists. Widgets cannot be created
        // without a QApplication, so the test is skipped rather than run.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a widgets application of its own";
    }

    // The values are given by position and must follow the order of the fields in Services. Only
    // the store varies: a null one gives the window without a store, while the rest still comes
    // from the bench. Keys come back wrapped in «», and the sender format keeps its %@ so that the
    // name can be seen put in.
    pn::sms::SmsMailboxWindow::Services services(pn::sms::ShortMessageStore* store) {
        return {store,
                &bench.controller(),
                &names,
                bench.defaults,
                bench.center,
                bench.scheduler,
                [](const QString& key) {
                    // A format keeps its placeholder.
                    return key == "sms.named.sender" ? "%@ «" + key + "»" : "«" + key + "»";
                },
                false,
                "mx",
                "Messages",
                &compose,
                [this](const pn::sms::Petition& petition) { petitions << petition.value; },
                {},
                {},
                {},
                QStringLiteral(PN_SOURCE_DIR "/operators/latam")};
    }
    platform::InMemoryAddressBook book;
    // Holds the address of the book, so the book is declared before it and outlives it.
    pn::sms::PhoneDisplayNames names{&book, std::nullopt, std::nullopt};

    std::unique_ptr<pn::sms::SmsMailboxWindow> makeWindow() {
        return std::make_unique<pn::sms::SmsMailboxWindow>(services(&bench.store()));
    }

    pn::sms::PNShortMessage received(const QString& from, const QString& text) {
        return *bench.store().insertReceived(sms_store_test::deliver(from, text), QString());
    }
    // The message is taken before its status is changed, so a test that needs the current status
    // has to ask the store again.
    pn::sms::PNShortMessage outgoing(const QString& to, const QString& text, MessageStatus status) {
        auto message = *bench.store().createOutgoingMessage(to, text, false);
        if (status != MessageStatus::Queued) bench.store().setStatus(message.id, status);
        return message;
    }

    // Finds a widget by its object name, so these tests depend on the names set in the window. T
    // may be a base class, as in enabled(), which asks for a plain QWidget whatever the kind of
    // button.
    template <typename T>
    static T* outlet(const QWidget& window, const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Replaces the whole selection, so each call stands on its own. The rows are selected over
    // their full width, because Qt counts a row as selected only when all its columns are, and the
    // change goes through the selection model, whose signals the window can follow.
    static void selectRows(const QWidget& window, std::initializer_list<int> rows) {
        auto* table = outlet<QTableView>(window, "messageListTableView");
        QItemSelection selection;
        for (int row : rows)
            selection.select(table->model()->index(row, 0),
                             table->model()->index(row, table->model()->columnCount() - 1));
        table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    // Plain text shows what a reader would see, without the markup; trimming drops blank space
    // around the message.
    static QString page(const QWidget& window) {
        return outlet<QTextBrowser>(window, "smsWebView")->toPlainText().trimmed();
    }
    // Qt also reports a widget as disabled when one of its parents is, so this tells whether the
    // button can really be pressed.
    static bool enabled(const QWidget& window, const char* button) {
        return outlet<QWidget>(window, button)->isEnabled();
    }

    pipelinetest::PipelineBench bench;
    RecordingComposeWindows compose;
    QStringList petitions;
};

TEST_F(SmsMailboxWindowTest, ChoosingAnUnreadMessageReadsItShowsItAndTheCountGoes) {
    // The sent message must stay out of the incoming list, which is expected to have one row;
    // later it is the only row of the sent mailbox.
    outgoing("600100200", "already gone", MessageStatus::Sent);
    const auto message = received("611000001", "Hello <b>there</b>\ncall 600123456");
    auto window = makeWindow();

    EXPECT_EQ(window->selectedMailbox(), Mailbox::Incoming) << "the window opens on the incoming mailbox";
    EXPECT_EQ(window->countText(Mailbox::Incoming), "(1)");
    auto* table = outlet<QTableView>(*window, "messageListTableView");
    ASSERT_EQ(table->model()->rowCount(), 1);
    EXPECT_TRUE(table->model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold()) << "unread rows are bold";
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), "«sms.from.label»");

    selectRows(*window, {0});
    // The local message is from before the selection, so the flag is read from the store again.
    EXPECT_TRUE(bench.store().message(message.id)->read) << "stored at once";
    EXPECT_EQ(window->countText(Mailbox::Incoming), "");
    EXPECT_FALSE(table->model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    // Had the tags been taken as HTML, they would be missing from the plain text.
    EXPECT_EQ(page(*window), "Hello <b>there</b>\ncall 600123456") << "the markup shows as text";
    // The closing quote makes the difference: in the visible text no quote follows the number, but
    // at the end of a link's address one does.
    EXPECT_TRUE(outlet<QTextBrowser>(*window, "smsWebView")->toHtml().contains("600123456\""))
        << "the number is a link";

    window->selectMailbox(Mailbox::Sent);
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), "«sms.to.label»");
    ASSERT_EQ(table->model()->rowCount(), 1);
    // The scheduler runs on virtual time, so work handed to it waits until the test runs it; the
    // page is checked once nothing is pending.
    bench.scheduler.runPending();
    EXPECT_EQ(page(*window), "") << "nothing selected: the page empties";
    EXPECT_FALSE(enabled(*window, "deleteButton"));
}

// A sender that gave a name has no number to reply to, whether the name is
// letters or spells a number ("333", the operator's own); it shows as it
// named itself, not as the person of the book with that number.
TEST_F(SmsMailboxWindowTest, ASenderThatGaveANameCannotBeRepliedTo) {
    // The person in the book has the same number as the second sender name, so a lookup by that
    // name would wrongly show "Operador".
    platform::Person operatorLine;
    operatorLine.firstName = "Operador";
    operatorLine.phones = {{platform::kMobilePhoneLabel, "333"}};
    ASSERT_FALSE(book.add(operatorLine).isEmpty());
    for (const char* name : {"Telcel2", "333"}) {
        SCOPED_TRACE(name);
        // Both rounds share one bench; without emptying it, the second round would find the first
        // one's messages and the row numbers below would no longer hold.
        for (const auto& message : bench.store().allMessages())
            ASSERT_TRUE(bench.store().deleteMessage(message.id));
        auto fromOperator = sms_store_test::deliver(name, "Promoción");
        // The type marks the sender as a name, even when it consists of digits as in "333".
        fromOperator.sender = {pn::sms::kNumberTypeAlphanumeric, 1, name};
        // A minute in the past puts this message below the one stored next, so the name is in row
        // 1 and the number in row 0.
        fromOperator.timeStamp = QDateTime::currentDateTimeUtc().addSecs(-60);
        ASSERT_TRUE(bench.store().insertReceived(fromOperator, "RAW"));
        received("5512345678", "Hola");
        const auto window = makeWindow();
        auto* table = outlet<QTableView>(*window, "messageListTableView");
        // The %@ of the format is replaced by the name, giving "Telcel2 «sms.named.sender»" in the
        // first round.
        EXPECT_EQ(table->model()->index(1, 0).data().toString(),
                  QString::fromLatin1(name) + " «sms.named.sender»");
        EXPECT_EQ(table->model()->index(0, 0).data().toString(), "5512345678");

        selectRows(*window, {1});
        EXPECT_FALSE(enabled(*window, "replyButton")) << "the older row is the name's";
        EXPECT_TRUE(enabled(*window, "resendButton"));
        selectRows(*window, {0});
        EXPECT_TRUE(enabled(*window, "replyButton"));
        // Both chosen, the number first: only the number is replied to.
        selectRows(*window, {0, 1});
        // The recorder is shared by both rounds too; without clearing, the second would still hold
        // the reply of the first.
        compose.calls.clear();
        outlet<QPushButton>(*window, "replyButton")->click();
        EXPECT_EQ(compose.calls, QStringList{"reply 5512345678"});
    }
}

// A message that could not be read is from its sender when the address
// read, and can be answered; without one it is from someone unknown, and
// there is no one to reply to.
TEST_F(SmsMailboxWindowTest, AMessageWithoutAReadableSenderCannotBeRepliedTo) {
    // From the national number 5512345678, with 165 septets of user data
    // ("A5"), more than a part holds.
    const QString overLong = QStringLiteral("00040AA15521436587000042213101000000A5") + QString(290, u'1');
    ASSERT_TRUE(bench.store().insertUnreadable(overLong));
    ASSERT_TRUE(bench.store().insertUnreadable(pipelinetest::kUndecodablePdu));
    const auto window = makeWindow();
    auto* table = outlet<QTableView>(*window, "messageListTableView");
    ASSERT_EQ(table->model()->rowCount(), 2);
    // The test does not rely on the order of the two rows: it finds the one with the unknown
    // sender, and 1 - unknown is then the other.
    const int unknown = table->model()->index(0, 0).data().toString() == "«sms.unknown.sender»" ? 0 : 1;
    EXPECT_EQ(table->model()->index(unknown, 0).data().toString(), "«sms.unknown.sender»");
    EXPECT_EQ(table->model()->index(1 - unknown, 0).data().toString(), "5512345678");

    selectRows(*window, {unknown});
    EXPECT_FALSE(enabled(*window, "replyButton"));
    // Only the reply needs a number; forwarding stays possible for a message from someone unknown.
    EXPECT_TRUE(enabled(*window, "resendButton"));
    selectRows(*window, {1 - unknown});
    EXPECT_TRUE(enabled(*window, "replyButton"));
    outlet<QPushButton>(*window, "replyButton")->click();
    EXPECT_EQ(compose.calls, QStringList{"reply 5512345678"});
}

TEST_F(SmsMailboxWindowTest, NamesFollowTheAddressBook) {
    received("5512345678", "Hola");
    const auto window = makeWindow();
    auto* table = outlet<QTableView>(*window, "messageListTableView");
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), "5512345678");

    platform::Person ana;
    ana.firstName = "Ana";
    ana.lastName = "O'Brien";
    ana.phones = {{platform::kMobilePhoneLabel, "5512345678"}};
    ASSERT_FALSE(book.add(ana).isEmpty());
    // The test reports the change itself, and the row already on screen must then show the name
    // without a new window or a new selection.
    window->addressBookChanged();
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), "Ana O'Brien");
}

TEST_F(SmsMailboxWindowTest, TheToolbarFollowsTheFirstSelectedMessageAndTheMode) {
    // A sent message can be forwarded and deleted but not replied to, so it shows that the buttons
    // are set one by one and not as a group.
    outgoing("600100200", "a draft's sibling", MessageStatus::Sent);
    auto window = makeWindow();
    window->selectMailbox(Mailbox::Sent);
    selectRows(*window, {0});
    EXPECT_TRUE(enabled(*window, "newButton"));
    EXPECT_FALSE(enabled(*window, "replyButton")) << "no reply to a sent message";
    EXPECT_TRUE(enabled(*window, "resendButton"));
    EXPECT_TRUE(enabled(*window, "deleteButton"));

    bool shown = false;
    QObject::connect(window.get(), &pn::sms::SmsMailboxWindow::conversationModeShown, [&] { shown = true; });
    outlet<QPushButton>(*window, "chatButton")->click();
    EXPECT_TRUE(shown);
    // Index 1 is the conversation page and index 0 the mailbox page.
    EXPECT_EQ(outlet<QStackedWidget>(*window, "modeTabView")->currentIndex(), 1);
    // The message is still selected, but in this mode the selection must not enable anything.
    EXPECT_FALSE(enabled(*window, "resendButton"));
    EXPECT_FALSE(enabled(*window, "deleteButton"));

    outlet<QPushButton>(*window, "mailboxButton")->click();
    EXPECT_EQ(outlet<QStackedWidget>(*window, "modeTabView")->currentIndex(), 0);
    EXPECT_TRUE(enabled(*window, "resendButton")) << "back in the mailbox the selection counts again";
    EXPECT_TRUE(enabled(*window, "deleteButton"));

    // A toast's click: the incoming mailbox, from whichever mode.
    window->showConversationMode();
    // Called from conversation mode with the sent mailbox chosen, so it has to change both the
    // mode and the mailbox.
    window->showMailboxAndIncoming();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(outlet<QStackedWidget>(*window, "modeTabView")->currentIndex(), 0);
    EXPECT_EQ(window->selectedMailbox(), Mailbox::Incoming);
    // Without the service the window must not stay open, so switching it off hides a window that
    // is showing.
    window->setServiceInstalled(false);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SmsMailboxWindowTest, APrepaidSimThatIsBarredWritesNothing) {
    auto settings = pipelinetest::PipelineBench::installed();
    // The bar needs both halves: settings that refuse prepaid users and a modem that reports a
    // prepaid SIM. They are in place before the window is made, so its first state is already
    // barred.
    settings.allowPrepayUsers = false;
    bench.controller().setSettings(settings);
    bench.modem->prepaid = true;
    received("611000001", "top up?");
    auto window = makeWindow();
    selectRows(*window, {0});
    EXPECT_FALSE(enabled(*window, "newButton"));
    EXPECT_FALSE(enabled(*window, "replyButton"));
    EXPECT_FALSE(enabled(*window, "resendButton"));
    EXPECT_TRUE(enabled(*window, "deleteButton"));
    // A disabled button cannot be clicked, so the methods are called directly: they have to refuse
    // by themselves, whoever calls them.
    window->newMessage();
    window->replyToSelected();
    EXPECT_TRUE(compose.calls.isEmpty());

    // The modem registers with a SIM allowed again: the buttons follow.
    bench.modem->prepaid = false;
    // The signal is sent by hand, and on it the window must work out its buttons again. The
    // received message is still selected, so reply comes back without another selection.
    emit bench.controller().showPrepayWarningChanged();
    EXPECT_TRUE(enabled(*window, "newButton"));
    EXPECT_TRUE(enabled(*window, "replyButton"));
}

TEST_F(SmsMailboxWindowTest, ForwardKeepsTheNumberOnlyForMessagesThatNeverWentOut) {
    received("611000001", "from a friend");
    outgoing("600100200", "refused", MessageStatus::Failed);
    outgoing("600100201", "waiting", MessageStatus::Queued);
    outgoing("600100202", "delivered", MessageStatus::Sent);
    // Failed and queued messages keep their number, because they never reached it. A received or
    // sent message is forwarded as text only, recorded as "to nobody". Each mailbox holds one
    // message, so row 0 is the right one in every case.
    const struct {
        Mailbox mailbox;
        const char* call;
    } cases[] = {
        {Mailbox::Incoming, "forward from a friend to nobody"},
        {Mailbox::Errors, "forward refused to 600100200"},
        {Mailbox::Outgoing, "forward waiting to 600100201"},
        {Mailbox::Sent, "forward delivered to nobody"},
    };
    auto window = makeWindow();
    for (const auto& c : cases) {
        // Each case compares the full list of calls, so the list has to start empty.
        compose.calls.clear();
        window->selectMailbox(c.mailbox);
        selectRows(*window, {0});
        outlet<QPushButton>(*window, "resendButton")->click();
        EXPECT_EQ(compose.calls, QStringList{c.call});
    }
    window->selectMailbox(Mailbox::Incoming);
    selectRows(*window, {0});
    compose.calls.clear();
    outlet<QPushButton>(*window, "replyButton")->click();
    EXPECT_EQ(compose.calls, QStringList{"reply 611000001"});
}

TEST_F(SmsMailboxWindowTest, ADoubleClickedDraftOpensForEditing) {
    bench.store().createDraftMessage({QVariantMap{{"phone", "600300400"}}}, "unfinished", false);
    auto window = makeWindow();
    window->selectMailbox(Mailbox::Drafts);
    selectRows(*window, {0});
    EXPECT_FALSE(enabled(*window, "replyButton"));
    EXPECT_FALSE(enabled(*window, "resendButton"));
    // Calls the action behind the double click directly; no mouse event is sent, so the link
    // between the table and this method is not covered here.
    window->openSelectedDraft();
    EXPECT_EQ(compose.calls, QStringList{"draft unfinished"});
}

TEST_F(SmsMailboxWindowTest, DeleteAsksFirstAndRemovesTheSelectedMessages) {
    for (bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "accepted" : "cancelled");
        // The accepted round deletes messages, so each round has a store of its own and starts
        // with the same three.
        pipelinetest::PipelineBench fresh;
        const auto first = *fresh.store().insertReceived(sms_store_test::deliver("611000001", "one"), QString());
        const auto second = *fresh.store().insertReceived(sms_store_test::deliver("611000002", "two"), QString());
        const auto kept = *fresh.store().insertReceived(sms_store_test::deliver("611000003", "three"), QString());
        QStringList posted;
        // Notes the name of each deletion notice, so the number of notices can be checked as well.
        fresh.center.addObserver(nullptr, kSMSDeletedNotification, {},
                                 [&](const platform::Notification& n) { posted << n.name; });
        auto servicesOfFresh = services(&fresh.store());
        // Only the translator and the resources are borrowed from services(), since its
        // controller, center and scheduler belong to the fixture's bench. Mixing the two would
        // send the notice to a center this test does not watch.
        pn::sms::SmsMailboxWindow window({&fresh.store(), &fresh.controller(), nullptr, fresh.defaults, fresh.center,
                                          fresh.scheduler, servicesOfFresh.localize, false, "mx", "Messages",
                                          &compose, {}, {}, {}, {}, servicesOfFresh.resources});
        int asked = 0;
        // Answers in place of the user and counts the questions, so no dialog waits for input.
        window.setDeleteConfirmation([&] {
            ++asked;
            return accepted;
        });
        selectRows(window, {1, 2});  // newest first: the second and the first
        outlet<QPushButton>(window, "deleteButton")->click();
        // Two messages are selected, but the question comes once for all of them.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(fresh.store().message(first.id).has_value(), !accepted);
        EXPECT_EQ(fresh.store().message(second.id).has_value(), !accepted);
        EXPECT_TRUE(fresh.store().message(kept.id).has_value());
        // One notice covers both deleted messages; a cancelled deletion posts none.
        EXPECT_EQ(posted, accepted ? QStringList{kSMSDeletedNotification} : QStringList{});
        EXPECT_EQ(outlet<QTableView>(window, "messageListTableView")->model()->rowCount(), accepted ? 1 : 3);
    }
}

TEST_F(SmsMailboxWindowTest, TheSelectionStaysOnItsMessageWhenOthersArrive) {
    received("611000001", "older");
    const auto chosen = received("611000002", "chosen");
    auto window = makeWindow();
    selectRows(*window, {0});
    ASSERT_EQ(window->selectedMessages().front().id, chosen.id);
    int pageLoads = 0;
    // Connected after the selection, so loading the chosen message is not counted and any later
    // change of the page is.
    QObject::connect(outlet<QTextBrowser>(*window, "smsWebView"), &QTextEdit::textChanged, [&] { ++pageLoads; });
    // The test stores the message and tells the window nothing else; the window has to follow the
    // store by itself. The chosen message moves from row 0 to row 1, so a selection kept by row
    // number would now be on the new one.
    received("611000003", "newer");  // takes row 0
    ASSERT_EQ(window->selectedMessages().size(), 1U);
    EXPECT_EQ(window->selectedMessages().front().id, chosen.id);
    EXPECT_EQ(page(*window), "chosen");
    EXPECT_EQ(pageLoads, 0) << "the page being read is not loaded again (nor scrolled back)";
    // Of three received messages, the chosen one was read when it was selected, which leaves two.
    EXPECT_EQ(window->countText(Mailbox::Incoming), "(2)") << "the older and the newer are unread";
}

TEST_F(SmsMailboxWindowTest, WithoutAStoreTheWindowSaysSoAndWritesNothing) {
    pn::sms::SmsMailboxWindow window(services(nullptr));
    // Qt calls a child visible only when its window is shown, so without this the checks on the
    // label would fail and the one on the table would prove nothing.
    window.show();
    EXPECT_TRUE(outlet<QLabel>(window, "storeUnavailable")->isVisible());
    EXPECT_EQ(outlet<QLabel>(window, "storeUnavailable")->text(), "«sms.store.unavailable»");
    EXPECT_FALSE(outlet<QTableView>(window, "messageListTableView")->isVisible());
    for (const char* button : {"newButton", "replyButton", "resendButton", "deleteButton", "chatButton"})
        EXPECT_FALSE(enabled(window, button)) << button;
    // The buttons are disabled, so the methods are called directly; each has to do nothing when
    // there is no store.
    window.newMessage();
    window.deleteSelected();
    EXPECT_TRUE(compose.calls.isEmpty());
}

TEST_F(SmsMailboxWindowTest, LongMessagesRenderWithoutFreezing) {
    QStringList lines;
    for (int i = 0; i < 1000; ++i) lines << QStringLiteral("line %1 with 55%2").arg(i).arg(i, 5, 10, QChar('0'));
    // A single word without a space gives the layout no natural place to break the line.
    const QString longWord(5000, QChar('w'));
    received("611000001", lines.join('\n'));
    received("611000002", longWord);
    auto window = makeWindow();
    window->resize(760, 560);
    window->show();
    // Row 1 is the older message with the many lines and row 0 the long word. The long word comes
    // last, so it is still on the page for the length check after the loop.
    for (int row : {1, 0}) {
        QElapsedTimer timer;
        timer.start();
        selectRows(*window, {row});
        // Grabbing the widget forces the layout and painting to happen within the measured time,
        // not later in the event loop.
        outlet<QWidget>(*window, "smsWebView")->grab();  // laid out and painted
        // A bound far above a normal run: it catches a search or layout that grows with the square of the length.
        EXPECT_LT(timer.elapsed(), 10000) << "row " << row;
    }
    EXPECT_EQ(page(*window).size(), longWord.size());
}

// A stored text of megabytes (a damaged or hostile store) shows cut, at
// once, with the notice; the message stays whole in the store.
TEST_F(SmsMailboxWindowTest, AHugeTextShowsCutAndStaysWholeInTheStore) {
    // The text has the letter a up to the limit and z beyond it, so a single z on the page would
    // show that the cut came too late.
    const QString huge = QString(pn::sms::kLongestShownMessage, u'a') + QString(1024 * 1024, u'z');
    const auto message = received("611000001", huge);
    auto window = makeWindow();
    window->resize(760, 560);
    window->show();
    selectRows(*window, {0});
    outlet<QWidget>(*window, "smsWebView")->grab();
    const QString shown = page(*window);
    EXPECT_TRUE(shown.startsWith(QString(pn::sms::kLongestShownMessage, u'a')));
    // Only the last 80 characters are printed on failure, enough to see the ending without the
    // whole text.
    EXPECT_TRUE(shown.endsWith("«sms.message.cut»")) << shown.right(80).toStdString();
    EXPECT_FALSE(shown.contains(u'z'));
    // The cut is made for display only, so the stored text must still equal the original to the
    // last character.
    EXPECT_EQ(bench.store().message(message.id)->text, huge);
}

TEST_F(SmsMailboxWindowTest, TheRegionChoosesTheBannerAndTheTitleJoinsTheBanners) {
    // Only the first region has the es banner and its help button; the others show the plain
    // banner, including "gb" and "cz", where isDE is false.
    const struct {
        bool isDE;
        const char* subzone;
        bool plain;
    } cases[] = {{false, "mx", false}, {false, "gb", true}, {false, "cz", true}, {true, "de", true}};
    for (const auto& c : cases) {
        // Each round changes its own copy of the services and builds a new window from it, so no
        // region affects the next.
        auto s = services(&bench.store());
        s.isDE = c.isDE;
        s.subzone = c.subzone;
        pn::sms::SmsMailboxWindow window(s);
        window.show();
        EXPECT_EQ(outlet<QWidget>(window, "es_box_banner")->isVisible(), !c.plain) << c.subzone;
        EXPECT_EQ(outlet<QWidget>(window, "rest_box_banner")->isVisible(), c.plain) << c.subzone;
        EXPECT_EQ(outlet<QWidget>(window, "es_help_button")->isVisible(), !c.plain) << c.subzone;
        // The title belongs to both banners, so it must be visible in every region.
        EXPECT_TRUE(outlet<QLabel>(window, "bannerTitle")->isVisible()) << c.subzone;
    }
    auto window = makeWindow();
    // The title is made of the one in the controller's settings and the "Messages" passed in
    // services(), joined by a dash.
    EXPECT_EQ(window->windowTitle(), bench.controller().settings().title + " - Messages");
}

}  // namespace
