// The conversation view over a real store and pipeline: partners in bold
// while unread, read once shown in a visible view; the selection kept across
// refreshes; an answer queued to the partner's number, or its error shown
// with the text kept; the send button, the delivery box and the length limit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimeZone>
#include <algorithm>

#include "PultaroApp/sms/contracts/SMSNotifications.h"
#include "PultaroApp/sms/notices/SmsAlerts.h"
#include "PultaroApp/sms/ui/MessageLengthCounter.h"
#include "PultaroApp/sms/ui/PNSMSChatController.h"
#include "PultaroApp/sms/ui/SmsPageView.h"
#include "platform/addressbook/InMemoryAddressBook.h"
#include "tests/PultaroApp/sms/pipeline/PipelineTestSupport.h"

namespace {

using namespace pn::sms;

// Drives the conversation view through its widgets over the store, controller and defaults of a
// test bench. Tests put messages in the store, build a view and read its partner table, page and
// answer field by object name. Whether the view is shown matters: hidden, it marks nothing read
// and leaves store changes until it is shown; shown, it follows them without a call to refresh.
// Answers run the other way, from the field and send button to queued messages in the store, or to
// the recorded alerts when refused.
void needApplication() {
    static int argc = 1;
    static char name[] = "sms_chat_ui_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
}
using pipelinetest::PipelineBench;

// Answers at once with a default value, so a refusal does not wait for a user. The alerts are kept
// in the order they came, and a test checks the count before it reads one.
class RecordingAlerts final : public SmsAlerts {
  public:
    SmsAlertAnswer runAlert(const SmsAlert& alert) override {
        shown.push_back(alert);
        return {};
    }
    std::vector<SmsAlert> shown;
};

// A leading plus decides the number type and is then dropped: "+525511112222" becomes
// international with "525511112222", while "5511112222" stays whole as national. The service
// centre time is left unset, so a test that depends on message order must fill it in.
DecodedPdu received(const QString& number, const QString& text) {
    DecodedPdu pdu;
    pdu.kind = DecodedPdu::Kind::Deliver;
    pdu.sender = {number.startsWith(u'+') ? kNumberTypeInternational : kNumberTypeNational, 1,
                  number.startsWith(u'+') ? number.mid(1) : number};
    pdu.text = text;
    return pdu;
}

class PNSMSChatControllerTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { needApplication(); }
    // The book holds the number with its country code and spaces, while the messages come from
    // "+525511112222" or "5511112222"; both have to lead to this person.
    PNSMSChatControllerTest() {
        platform::Person ana;
        ana.firstName = "Ana";
        ana.lastName = "López";
        ana.phones.push_back({platform::kMobilePhoneLabel, "+52 55 1111 2222"});
        book.add(ana);
    }

    // The view is returned hidden, and a test shows it when it wants messages marked read. Texts
    // come back as their keys in «», so a check can name the key without any translation. The
    // named sender key also keeps a place for the name: "Telcel2" is shown as "Telcel2
    // «sms.named.sender»".
    std::unique_ptr<PNSMSChatController> makeView(const QString& countryCode = "52") {
        auto view = std::make_unique<PNSMSChatController>(PNSMSChatController::Services{
            bench.store(), bench.controller(), bench.defaults, bench.center, alerts, &book, countryCode,
            PN_SOURCE_DIR "/operators/latam", [](const QString& key) {
                // A format keeps its placeholder.
                return key == "sms.named.sender" ? "%@ «" + key + "»" : "«" + key + "»";
            }});
        // A fixed size keeps the page small enough for the scrolling tests' sixty messages to
        // overflow it.
        view->resize(640, 420);
        return view;
    }

    // The raw string is built from the text, so messages received in one test are given different
    // texts. A failed ASSERT leaves only this helper; the calling test goes on.
    void receive(const QString& number, const QString& text) {
        ASSERT_TRUE(bench.store().insertReceived(received(number, text), "RAW" + text));
    }

    template <typename T>
    static T* part(const QWidget& view, const char* name) {
        T* found = view.findChild<T*>(name);
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Order and unread state are put in one list, so a single comparison covers both.
    static QStringList rows(const QWidget& view) {
        auto* table = part<QTableWidget>(view, "contactsTableView");
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << table->item(row, 0)->text() + (table->item(row, 0)->font().bold() ? " (bold)" : "");
        return texts;
    }
    static QString page(const QWidget& view) { return part<SmsPageView>(view, "chatWebView")->toPlainText(); }

    // googletest makes a new fixture for each test, so store, alerts and book start afresh. Views
    // are locals of the test bodies and are gone before these members, which they work on.
    PipelineBench bench;
    RecordingAlerts alerts;
    platform::InMemoryAddressBook book;
};

TEST_F(PNSMSChatControllerTest, UnreadPartnersAreBoldUntilShownInTheVisibleView) {
    receive("+525511112222", "Hola desde el código de país");
    receive("5511112222", "Hola sin código");
    receive("5599990000", "Otro");
    const auto view = makeView();

    // Hidden: nothing is marked read.
    EXPECT_EQ(rows(*view), (QStringList{"Ana López (bold)", "5599990000 (bold)"}));
    EXPECT_EQ(part<QLabel>(*view, "contactNameLabel")->text(), "Ana López");
    EXPECT_TRUE(page(*view).contains("Hola desde el código de país"));
    EXPECT_TRUE(page(*view).contains("Hola sin código"));
    EXPECT_EQ(bench.store().unreadCount(), 3);

    view->show();
    // Only the selected partner is read: Ana's two messages bring the count from three to one, and
    // the other partner stays bold.
    view->refresh();
    EXPECT_EQ(rows(*view), (QStringList{"Ana López", "5599990000 (bold)"}));
    EXPECT_EQ(bench.store().unreadCount(), 1);

    view->selectPartner(1);
    EXPECT_EQ(bench.store().unreadCount(), 0);
    EXPECT_EQ(part<QLabel>(*view, "contactNameLabel")->text(), "5599990000");
    EXPECT_TRUE(page(*view).contains("Otro"));
    // The page is replaced, not added to, when another partner is selected.
    EXPECT_FALSE(page(*view).contains("Hola"));
}

// The view sits hidden on the window's second tab while the mailbox shows:
// a change of the store there costs it nothing until it is shown again.
TEST_F(PNSMSChatControllerTest, AHiddenViewCatchesUpWhenShown) {
    receive("5511112222", "Hola");
    const auto view = makeView();
    receive("5599990000", "Otro");
    EXPECT_EQ(rows(*view), (QStringList{"Ana López (bold)"})) << "not read again while hidden";

    // Showing the view is enough to catch up; refresh is deliberately not called.
    view->show();
    EXPECT_EQ(rows(*view), (QStringList{"Ana López", "5599990000 (bold)"}));
    receive("5577770000", "Y otro");
    EXPECT_EQ(view->partners().size(), 3u) << "shown, it follows the store at once";
}

TEST_F(PNSMSChatControllerTest, TheSelectedPartnerIsKeptWhenMessagesArrive) {
    receive("5599990000", "Primero");
    const auto view = makeView();
    view->show();
    ASSERT_EQ(view->selectedPartner()->normalizedPhone, "5599990000");

    // A partner listed before it arrives; the view refreshes on its own.
    receive("5511112222", "Nuevo");
    // The selected partner has moved from row 0 to row 1. A selection kept by row would now be on
    // Ana and would have marked her message read.
    EXPECT_EQ(rows(*view), (QStringList{"Ana López (bold)", "5599990000"}));
    EXPECT_EQ(view->selectedPartner()->normalizedPhone, "5599990000");
    EXPECT_EQ(part<QTableWidget>(*view, "contactsTableView")->currentRow(), 1);

    // Its messages gone, the first partner is shown.
    for (const PNShortMessage& m : bench.store().allMessages()) {
        if (m.phone == "5599990000") {
            ASSERT_TRUE(bench.store().deleteMessage(m.id));
        }
    }
    // With no messages left the partner drops out of the list, and the selection has to land on
    // one that still exists.
    EXPECT_EQ(view->selectedPartner()->normalizedPhone, "5511112222");
    EXPECT_TRUE(page(*view).contains("Nuevo"));
}

TEST_F(PNSMSChatControllerTest, AnAnswerIsQueuedToThePartnersNumberAndShownPending) {
    receive("+525511112222", "¿Vienes?");
    const auto view = makeView();
    view->show();
    auto* field = part<QPlainTextEdit>(*view, "newMessageField");
    auto* send = part<QPushButton>(*view, "sendButton");

    // Return writes a line break; it does not send.
    field->setFocus();
    // Real key events are sent, because setPlainText would bypass the handling of Return that is
    // tested here.
    QTest::keyClicks(field, "Si");
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, "voy");
    EXPECT_EQ(field->toPlainText(), "Si\nvoy");
    EXPECT_TRUE(bench.withStatus(MessageStatus::Queued).empty());

    ASSERT_TRUE(send->isEnabled());
    send->click();
    const auto queued = bench.withStatus(MessageStatus::Queued);
    ASSERT_EQ(queued.size(), 1u);
    // Queued with the plus and country code as received, not in the shorter form that partners are
    // matched by.
    EXPECT_EQ(queued[0].phone, "+525511112222");
    EXPECT_EQ(queued[0].text, "Si\nvoy");
    EXPECT_TRUE(field->toPlainText().isEmpty());
    // Clearing the field after a send also turns the button off, so a second click cannot queue
    // the same answer again.
    EXPECT_FALSE(send->isEnabled());
    // The answer appears without a refresh, followed by the pending mark on a line of its own.
    EXPECT_TRUE(page(*view).contains("Si\nvoy\n(«sms.chat.pending»)")) << page(*view).toStdString();
    EXPECT_TRUE(alerts.shown.empty());
}

// The answer goes to the number as the partner wrote from it: without its
// country code it would reach no one abroad, and in Argentina the mobile "9"
// after the code would be read as the start of a national number.
TEST_F(PNSMSChatControllerTest, AnAnswerGoesToTheNumberThePartnerWroteFrom) {
    const struct {
        const char* countryCode;
        QStringList written;  // the partner's numbers, in the order the messages came
        const char* answeredAt;
    } cases[] = {
        {"52", {"+525587654321"}, "+525587654321"},
        {"54", {"+5491123456789"}, "+5491123456789"},
        {"52", {"5587654321"}, "5587654321"},
        // The user wrote first to the national number; the partner answered from abroad's form.
        {"52", {"5587654321", "+525587654321"}, "+525587654321"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answeredAt);
        // A bench for each case keeps queued messages and partners from carrying over. It is
        // declared before the view so that it outlives it.
        PipelineBench own;
        int at = 0;
        for (const QString& number : c.written) {
            DecodedPdu pdu = received(number, "hola");
            // Messages are a minute apart, 10:00 and then 10:01, so the last number listed is the
            // latest. In the fourth case that is the international form, and the answer must go
            // there.
            pdu.serviceCentreTime = QDateTime(QDate(2026, 3, 1), QTime(10, at++), QTimeZone::utc());
            ASSERT_TRUE(own.store().insertReceived(pdu, "RAW" + number));
        }
        auto view = std::make_unique<PNSMSChatController>(PNSMSChatController::Services{
            own.store(), own.controller(), own.defaults, own.center, alerts, &book, c.countryCode,
            PN_SOURCE_DIR "/operators/latam", [](const QString& key) { return key; }});
        view->show();
        // Two written forms of one number must make one partner, or the answer would depend on
        // which of them was selected.
        ASSERT_EQ(view->partners().size(), 1u);
        part<QPlainTextEdit>(*view, "newMessageField")->setPlainText("Voy");
        part<QPushButton>(*view, "sendButton")->click();
        const auto queued = own.withStatus(MessageStatus::Queued);
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].phone, QString::fromUtf8(c.answeredAt));
        EXPECT_EQ(view->partners().size(), 1u) << "the answer stays in the conversation";
    }
}

// Letters the GSM alphabet lacks: the answer field says they go replaced,
// and the conversation shows the answer as it went.
TEST_F(PNSMSChatControllerTest, AnAnswerWithLettersTheAlphabetLacksIsAnnouncedAndShownAsSent) {
    receive("+525511112222", "¿Vienes?");
    const auto view = makeView();
    view->show();
    auto* field = part<QPlainTextEdit>(*view, "newMessageField");
    auto* notice = part<QLabel>(*view, "replacedLettersLabel");
    field->setPlainText("Sí, ahí voy");
    // isVisible is true only if the view itself is shown, hence the show before it.
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), "«sms.new.character.counter.replaced»");
    field->setPlainText("Si, ahi voy");
    EXPECT_FALSE(notice->isVisible());

    // The accents are put back after the notice was seen to go, so that the send itself has
    // letters to replace.
    field->setPlainText("Sí, ahí voy");
    part<QPushButton>(*view, "sendButton")->click();
    const auto queued = bench.withStatus(MessageStatus::Queued);
    ASSERT_EQ(queued.size(), 1u);
    // The stored text is already the replaced one, so the conversation and the queue agree on what
    // goes out.
    EXPECT_EQ(queued[0].text, "Si, ahi voy");
    EXPECT_TRUE(page(*view).contains("Si, ahi voy")) << page(*view).toStdString();
}

TEST_F(PNSMSChatControllerTest, ASenderThatGaveANameCannotBeAnswered) {
    // An operator's sender that gave a name, letters, letters and digits or
    // only digits: no number to answer to, and none made of its digits
    // ("Telcel2" is not the number "2", the name "333" not the number 333).
    for (const char* name : {"MiOperador", "Telcel2", "333"}) {
        DecodedPdu fromOperator = received(name, "Promoción");
        // The sender is set by hand because received would turn "333" into a national number.
        fromOperator.sender = {kNumberTypeAlphanumeric, 1, name};
        ASSERT_TRUE(bench.store().insertReceived(fromOperator, QStringLiteral("RAW") + name));
    }
    receive("333", "Su saldo");
    const auto view = makeView();
    view->show();
    // Three names and the number 333: the name and the number with the same digits must not be
    // merged.
    ASSERT_EQ(view->partners().size(), 4u) << "each sender is a partner of its own";
    for (int row = 0; row < 4; ++row) {
        view->selectPartner(row);
        // An empty normalized number is what tells a name from a number.
        const bool named = view->selectedPartner()->normalizedPhone.isEmpty();
        SCOPED_TRACE(view->selectedPartner()->displayName.toStdString() +
                     (named ? " (a name)" : " (a number)"));
        // A name that spells a number is marked as a name, in the list and over the page.
        const QString shown = view->selectedPartner()->displayName + (named ? " «sms.named.sender»" : "");
        EXPECT_EQ(part<QTableWidget>(*view, "contactsTableView")->item(row, 0)->text(), shown);
        EXPECT_EQ(part<QLabel>(*view, "contactNameLabel")->text(), shown);
        EXPECT_EQ(page(*view).contains("Promoción"), named);
        EXPECT_EQ(page(*view).contains("Su saldo"), !named);
        EXPECT_EQ(part<QPlainTextEdit>(*view, "newMessageField")->isEnabled(), !named);
        if (!named) continue;
        // Text can be set from code even in a disabled field, so the button must be off because of
        // the partner, not because the field is empty.
        part<QPlainTextEdit>(*view, "newMessageField")->setPlainText("Baja");
        EXPECT_FALSE(part<QPushButton>(*view, "sendButton")->isEnabled());
        // A click on a disabled button does nothing, so the text stays and nothing is queued.
        part<QPushButton>(*view, "sendButton")->click();
        EXPECT_EQ(part<QPlainTextEdit>(*view, "newMessageField")->toPlainText(), "Baja");
    }
    // The loop takes its expectations from the partner itself, so this count makes sure that all
    // three names were really seen as names.
    EXPECT_EQ(std::count_if(view->partners().begin(), view->partners().end(),
                            [](const PNSMSContact& partner) { return partner.normalizedPhone.isEmpty(); }),
              3);
    EXPECT_TRUE(bench.withStatus(MessageStatus::Queued).empty());
}

TEST_F(PNSMSChatControllerTest, ARefusedAnswerIsExplainedAndItsTextKept) {
    // A sender's number longer than any recipient a PDU can carry.
    ASSERT_TRUE(bench.store().insertReceived(received("123456789012345678901234", "hola"), "RAW"));
    const auto view = makeView();
    view->show();
    part<QPlainTextEdit>(*view, "newMessageField")->setPlainText("Baja");
    part<QPushButton>(*view, "sendButton")->click();
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_FALSE(alerts.shown[0].title.isEmpty());
    EXPECT_EQ(alerts.shown[0].buttons, QStringList{"«button.label.accept»"});
    // The field is emptied only by a send that succeeds, so the user can still copy or change the
    // answer.
    EXPECT_EQ(part<QPlainTextEdit>(*view, "newMessageField")->toPlainText(), "Baja");
    EXPECT_TRUE(bench.withStatus(MessageStatus::Queued).empty());
}

TEST_F(PNSMSChatControllerTest, SendIsOffForBlankTextNoPartnerOrABarredPrepaidSim) {
    // An empty store gives no partner, and without one there is nobody to write to.
    const auto empty = makeView();
    EXPECT_FALSE(part<QPlainTextEdit>(*empty, "newMessageField")->isEnabled());
    EXPECT_FALSE(part<QPushButton>(*empty, "sendButton")->isEnabled());

    receive("5511112222", "Hola");
    const auto view = makeView();
    auto* field = part<QPlainTextEdit>(*view, "newMessageField");
    auto* send = part<QPushButton>(*view, "sendButton");
    for (const char* blank : {"", " ", "\n\t \n"}) {
        field->setPlainText(blank);
        EXPECT_FALSE(send->isEnabled()) << blank;
    }
    // Blanks around a word do not count against it; only a text made of nothing else does.
    field->setPlainText(" ok ");
    EXPECT_TRUE(send->isEnabled());

    // The settings are copied, changed in one field and set back whole, so the others keep their
    // values.
    PNShortMessageController::Settings barred = bench.controller().settings();
    barred.allowPrepayUsers = false;
    bench.controller().setSettings(barred);
    bench.modem->prepaid = true;
    // The text is set again after the SIM has become prepaid, since the edit gives the view
    // occasion to work out the button anew.
    field->setPlainText("ok");
    EXPECT_FALSE(send->isEnabled());
}

TEST_F(PNSMSChatControllerTest, TheDeliveryBoxFollowsThePreferenceAndSetsTheDefault) {
    bench.defaults.set(PNSMSAlwaysAskDeliveryNotification.toStdString(), true);
    const auto always = makeView();
    auto* locked = part<QCheckBox>(*always, "deliveryConfirmationButton");
    EXPECT_TRUE(locked->isChecked());
    EXPECT_FALSE(locked->isEnabled());

    bench.defaults.set(PNSMSAlwaysAskDeliveryNotification.toStdString(), false);
    // A new view is built after the preference changes; the test does not expect the open one to
    // follow.
    const auto view = makeView();
    auto* box = part<QCheckBox>(*view, "deliveryConfirmationButton");
    EXPECT_FALSE(box->isChecked());
    ASSERT_TRUE(box->isEnabled());
    box->click();
    EXPECT_EQ(bench.defaults.boolean(KVDeliveryNotificationActive.toStdString()), true);

    PNShortMessageController::Settings noReports = bench.controller().settings();
    noReports.deliveryNotificationAvailable = false;
    bench.controller().setSettings(noReports);
    // The box starts ticked, so the first click alone would store false. The second tries to turn
    // reports on again, and without reports available the default must still end as false.
    box->click();
    box->click();
    EXPECT_EQ(bench.defaults.boolean(KVDeliveryNotificationActive.toStdString()), false);
}

TEST_F(PNSMSChatControllerTest, ASeventhPartIsRefusedWithAnAlertAndTheCounterFollowsTheText) {
    receive("5511112222", "Hola");
    const auto view = makeView();
    auto* field = part<QPlainTextEdit>(*view, "newMessageField");
    auto* counter = part<QLabel>(*view, "characterCounterLabel");
    const PNPDUCodec codec;
    // Expected texts use the same «» wrapping as makeView and the codec's own sizes, so the label
    // is compared without numbers written out here.
    const auto counted = [](const PNPDUCodec::MessageSize& size) {
        return lengthCounterText(size, [](const QString& key) { return "«" + key + "»"; });
    };
    EXPECT_EQ(counter->text(), counted(codec.sizeOfMessage("", false)));

    // 918 characters fill six parts of 153 exactly, which must pass without an alert; the "b"
    // added next would need a seventh.
    const QString sixParts(6 * 153, u'a');
    field->setPlainText(sixParts);
    EXPECT_EQ(counter->text(), counted(codec.sizeOfMessage(sixParts, false)));
    EXPECT_TRUE(alerts.shown.empty());

    field->moveCursor(QTextCursor::End);
    field->insertPlainText("b");
    EXPECT_EQ(field->toPlainText(), sixParts);
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].title, "«sms.error.too.many.messages.title»");
    EXPECT_EQ(alerts.shown[0].buttons, QStringList{"«button.label.accept»"});
}

TEST_F(PNSMSChatControllerTest, ALongConversationOpensAtItsEnd) {
    for (int i = 0; i < 60; ++i) receive("5511112222", QStringLiteral("Mensaje %1").arg(i));
    const auto view = makeView();
    view->show();
    view->refresh();
    const QScrollBar* scroll = part<SmsPageView>(*view, "chatWebView")->verticalScrollBar();
    // Without this check a page that fits the view would pass the next one with both values at
    // zero.
    EXPECT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum());
}

TEST_F(PNSMSChatControllerTest, TheReaderKeepsTheirPlaceUnlessTheConversationChanges) {
    for (int i = 0; i < 60; ++i) receive("5511112222", QStringLiteral("Mensaje %1").arg(i));
    const auto view = makeView();
    view->show();
    QScrollBar* scroll = part<SmsPageView>(*view, "chatWebView")->verticalScrollBar();
    // An action moves the bar as a reader would, which setValue would not signal.
    scroll->triggerAction(QAbstractSlider::SliderToMinimum);
    ASSERT_EQ(scroll->value(), 0);

    // A message from another partner and one to them both change the store, and neither may move
    // the page being read.
    receive("5599990000", "De otra persona");
    ASSERT_TRUE(bench.store().createOutgoingMessage("5599990000", "Para otra persona", false));
    view->refresh();
    EXPECT_EQ(scroll->value(), 0);

    // Sent from the international form of the number, it still belongs to the conversation shown
    // and so takes the page to its end.
    receive("+525511112222", "Nuevo en esta conversación");
    EXPECT_EQ(scroll->value(), scroll->maximum());
    EXPECT_TRUE(page(*view).trimmed().endsWith("Nuevo en esta conversación")) << page(*view).toStdString();
}

}  // namespace
