// The compose window: the six-part limit and the counter through the
// window, the delivery box under the preference, sending one message per
// distinct recipient (a draft going once sent), drafts saved and opened
// again, the question when an edited window closes, the own message centre
// reaching the PDUs, names following the book, and the windows the others
// open.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>

#include "ComposeTestSupport.h"
#include "PultaroApp/sms/compose/ui/ComposeWindowsFactory.h"
#include "PultaroApp/sms/compose/ui/RecipientTokenField.h"
#include "PultaroApp/sms/contracts/SMSNotifications.h"
#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/sms/render/MessageMarkup.h"
#include "platform/objectstore/Database.h"
#include "support/TempFolder.h"

namespace {

using composetest::ComposeTest;
using pn::sms::MessageStatus;
using pn::sms::PNShortMessage;
using pn::sms::PNShortMessageEditorWindowController;
using pn::sms::RecipientToken;
using pn::sms::RecipientTokenField;

// Six full parts of a concatenated GSM 7-bit message.
const QString kSixParts(6 * 153, QLatin1Char('a'));

class ComposeWindowTest : public ComposeTest {
  protected:
    // Types the recipients, each ended with Return, and the message.
    void write(PNShortMessageEditorWindowController& window, const QStringList& recipients,
               const QString& text) {
        auto* field = part<RecipientTokenField>(window, "toTokenFieldField");
        for (const QString& recipient : recipients) {
            composetest::type(field->input(), recipient);
            QTest::keyClick(field->input(), Qt::Key_Return);
        }
        composetest::type(part<QPlainTextEdit>(window, "messageField"), text);
    }
    QStringList queuedPhones() const {
        QStringList phones;
        for (const PNShortMessage& message : pipeline.withStatus(MessageStatus::Queued))
            phones << message.phone;
        return phones;
    }
    bool deliveryActive() const {
        return pipeline.defaults.boolean(KVDeliveryNotificationActive.toStdString()).value_or(false);
    }
};

TEST_F(ComposeWindowTest, TheMessageStaysWithinSixPartsAndTheCounterFollowsTheEncoder) {
    auto compose = window();
    auto* field = part<QPlainTextEdit>(*compose, "messageField");
    auto* counter = part<QLabel>(*compose, "characterCounterLabel");
    auto* delivery = part<QCheckBox>(*compose, "deliveryConfirmationButton");
    EXPECT_EQ(counter->text(), "160 left, 1 part");

    QTest::keyClicks(field, QString(159, QLatin1Char('a')));
    EXPECT_EQ(counter->text(), "1 left, 1 part");
    composetest::type(field, QStringLiteral("€"));  // two septets: the text no longer fits one part
    EXPECT_EQ(counter->text(), "145 left, 2 parts");

    // A paste that would make a seventh part is refused whole, with the alert.
    field->setPlainText(kSixParts.left(6 * 153 - 3));
    EXPECT_TRUE(delivery->isEnabled());
    field->moveCursor(QTextCursor::End);
    field->insertPlainText(QStringLiteral("0123456789"));
    EXPECT_EQ(field->toPlainText(), kSixParts.left(6 * 153 - 3));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "[sms.error.too.many.messages.title]");
    EXPECT_EQ(alerts[0].message, "[at most 6 parts]");
    EXPECT_EQ(alerts[0].buttons, QStringList({"[button.label.accept]"}));

    // Typing up to the sixth part's end is fine; its last two characters lock
    // the box off, as a report would push the text into a seventh part.
    QTest::keyClicks(field, QStringLiteral("ab"));
    EXPECT_EQ(counter->text(), "1 left, 6 parts");
    EXPECT_FALSE(delivery->isEnabled());
    EXPECT_FALSE(delivery->isChecked());
    QTest::keyClicks(field, QStringLiteral("cd"));  // the seventh part's first character is refused
    EXPECT_EQ(field->toPlainText(), kSixParts.left(6 * 153 - 3) + "abc");
    EXPECT_EQ(counter->text(), "0 left, 6 parts");
    EXPECT_EQ(alerts.size(), 2u);

    field->setPlainText(QStringLiteral("corto"));
    EXPECT_TRUE(delivery->isEnabled()) << "the lock goes with the text";
    EXPECT_TRUE(compose->isVisible()) << "a refusal never closes the window";
}

TEST_F(ComposeWindowTest, TheAlwaysAskPreferenceLocksTheBoxOnUntilItIsSwitchedOff) {
    pipeline.defaults.set(PNSMSAlwaysAskDeliveryNotification.toStdString(), true);
    auto compose = window();
    auto* delivery = part<QCheckBox>(*compose, "deliveryConfirmationButton");
    EXPECT_TRUE(delivery->isChecked());
    EXPECT_FALSE(delivery->isEnabled());
    EXPECT_TRUE(deliveryActive());

    // The preferences pane switches it off while the window is open.
    pipeline.defaults.set(PNSMSAlwaysAskDeliveryNotification.toStdString(), false);
    pipeline.center.post(NotificationSMSPreferencesChanged);
    EXPECT_FALSE(delivery->isChecked());
    EXPECT_TRUE(delivery->isEnabled());
    EXPECT_FALSE(deliveryActive());

    delivery->click();
    EXPECT_TRUE(deliveryActive());
    write(*compose, {"5598765432"}, "hola");
    compose->send();
    ASSERT_EQ(pipeline.withStatus(MessageStatus::Queued).size(), 1u);
    EXPECT_TRUE(pipeline.withStatus(MessageStatus::Queued)[0].deliveryNotification);
}

TEST_F(ComposeWindowTest, SendQueuesOneMessagePerDistinctRecipientAndDeletesTheDraft) {
    const std::optional<PNShortMessage> draft = pipeline.store().createDraftMessage({}, "borrador", false);
    ASSERT_TRUE(draft);
    auto compose = window();
    compose->editDraft(*draft);
    part<QPlainTextEdit>(*compose, "messageField")->clear();
    // The same number three ways (the regional rules drop the country code), another one typed last.
    write(*compose, {"5512345678", "Ana <+52 55 1234 5678>", "525512345678"}, "¿Comemos mañana?");
    QTest::keyClicks(part<RecipientTokenField>(*compose, "toTokenFieldField")->input(), "Luis <5598765432>");

    part<QPushButton>(*compose, "forwardButton")->click();

    EXPECT_EQ(queuedPhones(), QStringList({"5512345678", "5598765432"}));
    for (const PNShortMessage& message : pipeline.withStatus(MessageStatus::Queued)) {
        EXPECT_EQ(message.text, "¿Comemos mañana?");
        EXPECT_FALSE(message.deliveryNotification);
    }
    EXPECT_FALSE(pipeline.store().message(draft->id)) << "the draft went once sent";
    EXPECT_FALSE(compose->isVisible());
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(pipeline.notices.shown.filter("offline").size(), 1) << "one warning for the whole send";
}

TEST_F(ComposeWindowTest, NothingIsSentWithoutTextOrRecipients) {
    const struct {
        QStringList recipients;
        QString text;
    } cases[] = {
        {{"5598765432"}, " \t "},
        {{"5598765432"}, ""},
        {{}, "hola"},
    };
    for (const auto& c : cases) {
        auto compose = window();
        write(*compose, c.recipients, c.text);
        EXPECT_FALSE(part<QPushButton>(*compose, "forwardButton")->isEnabled()) << c.text.toStdString();
        compose->send();
        EXPECT_TRUE(compose->isVisible());
        EXPECT_TRUE(queuedPhones().isEmpty());
        compose->setWindowModified(false);
    }
}

// A number with letters, or with no digit at all, is refused; the alert
// quotes it as the user wrote it, under the application's title rather than
// its own heading again.
TEST_F(ComposeWindowTest, ARefusedRecipientQueuesNothingAndKeepsTheWindowAsItWas) {
    for (const char* typed : {"55-CASA", "55-CALL-NOW", "(55) 1234-CASA", "*", "#", "+*#"}) {
        SCOPED_TRACE(typed);
        alerts.clear();
        auto compose = window();
        write(*compose, {"5598765432", typed}, "hola");

        compose->send();

        EXPECT_TRUE(queuedPhones().isEmpty()) << "checked before anything is queued";
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_TRUE(alerts[0].title.contains(QStringLiteral("“%1”").arg(QString::fromUtf8(typed))))
            << alerts[0].title.toStdString();
        EXPECT_EQ(alerts[0].windowTitle, "Norvane");
        // A short title, and the explanation in the message rather than repeated in the title.
        EXPECT_FALSE(alerts[0].message.isEmpty());
        EXPECT_FALSE(alerts[0].title.contains(alerts[0].message)) << alerts[0].title.toStdString();
        EXPECT_TRUE(compose->isVisible());
        EXPECT_EQ(compose->tokens().size(), 2u);
        EXPECT_EQ(part<QPlainTextEdit>(*compose, "messageField")->toPlainText(), "hola");
        compose->setWindowModified(false);
    }
}

// Recipients of blanks and separators alone are passed over beside a number;
// with no number left, Send refuses as for a mistyped one, quoting the first
// as it was written, and the window keeps its text.
TEST_F(ComposeWindowTest, WithNoRecipientLeftToSendToSendRefusesAndKeepsTheText) {
    using Fill = std::function<void(PNShortMessageEditorWindowController&)>;
    const auto typing = [this](const QStringList& recipients) -> Fill {
        return [this, recipients](auto& compose) { write(compose, recipients, {}); };
    };
    const struct {
        const char* name;
        Fill fill;
        const char* quoted;  // null: sent to the number
    } cases[] = {
        {"brackets alone", typing({"( )"}), "( )"},
        {"separators, twice", typing({"( )", " - "}), "( )"},
        {"a reply to a sender that could not be read", [](auto& compose) { compose.addContactByPhone({}); },
         ""},
        {"a draft's recipient kept without its number",
         [](auto& compose) {
             PNShortMessage draft;
             draft.status = MessageStatus::Draft;
             draft.draftRecipients = {QVariantMap{{"label", "Ana"}, {"phone", ""}}};
             compose.editDraft(draft);
         },
         "Ana"},
        {"beside a number", typing({"( )", "5598765432"}), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        auto compose = window(PNShortMessageEditorWindowController::Kind::Reply);
        c.fill(*compose);
        const std::vector<RecipientToken> written = compose->tokens();
        part<QPlainTextEdit>(*compose, "messageField")->setPlainText("hola");

        compose->send();

        if (c.quoted == nullptr) {
            EXPECT_EQ(queuedPhones(), QStringList({"5598765432"}));
            EXPECT_FALSE(compose->isVisible());
            EXPECT_TRUE(alerts.empty());
            continue;
        }
        EXPECT_TRUE(queuedPhones().isEmpty());
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_TRUE(alerts[0].title.contains(QStringLiteral("“%1”").arg(QString::fromUtf8(c.quoted))))
            << alerts[0].title.toStdString();
        EXPECT_FALSE(alerts[0].message.isEmpty());
        EXPECT_TRUE(compose->isVisible());
        EXPECT_EQ(compose->tokens(), written);
        EXPECT_EQ(part<QPlainTextEdit>(*compose, "messageField")->toPlainText(), "hola");
        EXPECT_TRUE(pipeline.withStatus(MessageStatus::Draft).empty());
        compose->setWindowModified(false);
    }
}

// Letters the GSM alphabet lacks go replaced when the text travels in it:
// the counter says so while writing, and the Sent box keeps what went. A
// text that needs UCS-2 goes, and is kept, as written.
TEST_F(ComposeWindowTest, LettersTheAlphabetReplacesAreAnnouncedAndKeptAsSent) {
    const struct {
        const char* written;
        bool announced;
        const char* kept;
    } cases[] = {
        {"¿Está bien, José?", true, "¿Esta bien, José?"},  // é is in the alphabet, á is not
        {"Ñandú", true, "Ñandu"},  // Ñ is in the alphabet, ú is not
        {"Ça va", false, "Ça va"},
        {"hola", false, "hola"},
        {"está 😀", false, "está 😀"},  // UCS-2: nothing replaced
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        auto compose = window();
        write(*compose, {"5598765432"}, {});
        part<QPlainTextEdit>(*compose, "messageField")->setPlainText(QString::fromUtf8(c.written));
        const auto* notice = part<QLabel>(*compose, "replacedLettersLabel");
        EXPECT_EQ(notice->isVisibleTo(compose.get()), c.announced);
        EXPECT_EQ(notice->text(), "[sms.new.character.counter.replaced]");

        compose->send();

        const auto queued = pipeline.withStatus(MessageStatus::Queued);
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].text, QString::fromUtf8(c.kept));
        ASSERT_TRUE(pipeline.store().deleteMessage(queued[0].id));
    }
}

// Address books keep numbers with brackets, dashes, dots or slashes; a person
// picked with such a number is messaged at its digits, and letters are still
// refused.
TEST_F(ComposeWindowTest, APickedNumberWrittenWithSeparatorsIsSentToItsDigits) {
    const struct {
        const char* written;
        const char* queued;  // null: refused
    } cases[] = {
        {"(55) 1234-5678", "5512345678"},
        {"55-1234-5678", "5512345678"},
        {"55.1234.5678", "5512345678"},
        {"+52 (55) 1234/5678", "+525512345678"},
        {"55-CALL-NOW", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const QString written = QString::fromUtf8(c.written);
        platform::Person rosa = composetest::person("Rosa", "Luna", {composetest::mobile(written)});
        rosa.id = "rosa";
        auto compose = window();
        compose->addContacts({pn::sms::withMobileNumbers(rosa)});
        composetest::type(part<QPlainTextEdit>(*compose, "messageField"), "hola");

        compose->send();

        if (c.queued == nullptr) {
            EXPECT_TRUE(queuedPhones().isEmpty());
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_TRUE(alerts[0].title.contains(written)) << "quoted as the book keeps it";
            compose->setWindowModified(false);
            alerts.clear();
            continue;
        }
        EXPECT_TRUE(alerts.empty()) << (alerts.empty() ? "" : alerts[0].title.toStdString());
        EXPECT_EQ(queuedPhones(), QStringList({QString::fromUtf8(c.queued)}));
        for (const PNShortMessage& message : pipeline.withStatus(MessageStatus::Queued))
            ASSERT_TRUE(pipeline.store().deleteMessage(message.id));
    }
}

TEST_F(ComposeWindowTest, AStoreFailingMidwayLeavesOnlyTheRecipientsNotYetQueued) {
    TempFolder folder;
    const QString path = QString::fromStdString(folder.path()) + "/sms.db";
    pipelinetest::PipelineBench bench(path);
    // The store refuses the second recipient's message, as a full disk would.
    objectstore::Database::OpenResult other = objectstore::Database::open(path.toStdString());
    ASSERT_TRUE(other.database);
    ASSERT_TRUE(
        other.database->execute("CREATE TRIGGER full BEFORE INSERT ON message WHEN NEW.phone = '5590000000' "
                                "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    auto compose = windowOver(bench);
    write(*compose, {"5598765432", "5590000000", "Ana <5512345678>"}, "hola");

    compose->send();

    ASSERT_EQ(bench.withStatus(MessageStatus::Queued).size(), 1u);
    EXPECT_EQ(bench.withStatus(MessageStatus::Queued)[0].phone, "5598765432");
    EXPECT_EQ(alerts.size(), 1u);
    const std::vector<RecipientToken> notSent = {{"5590000000", "5590000000", {}}, {"Ana", "5512345678", {}}};
    EXPECT_EQ(compose->tokens(), notSent) << "sending again must not send twice";
    EXPECT_EQ(part<QPlainTextEdit>(*compose, "messageField")->toPlainText(), "hola");
    EXPECT_TRUE(compose->isVisible());
}

TEST_F(ComposeWindowTest, ADraftIsSavedOnceAndOpensAgainAsItWasLeft) {
    auto compose = window();
    write(*compose, {"Ana <5512345678>", "5590000000"}, "primera");
    part<QCheckBox>(*compose, "deliveryConfirmationButton")->click();
    EXPECT_TRUE(compose->isWindowModified());

    part<QPushButton>(*compose, "draftButton")->click();
    EXPECT_FALSE(compose->isWindowModified());
    QTest::keyClicks(part<QPlainTextEdit>(*compose, "messageField"), " y segunda");
    ASSERT_TRUE(compose->save());

    const std::vector<PNShortMessage> drafts = pipeline.withStatus(MessageStatus::Draft);
    ASSERT_EQ(drafts.size(), 1u) << "the second save updates the same draft";
    EXPECT_EQ(drafts[0].text, "primera y segunda");
    EXPECT_TRUE(drafts[0].deliveryNotification);
    EXPECT_EQ(drafts[0].id, compose->draftId());

    auto reopened = window();
    reopened->editDraft(drafts[0]);
    const std::vector<RecipientToken> expected = {{"Ana", "5512345678", {}},
                                                  {"5590000000", "5590000000", {}}};
    EXPECT_EQ(reopened->tokens(), expected);
    EXPECT_EQ(part<QPlainTextEdit>(*reopened, "messageField")->toPlainText(), "primera y segunda");
    EXPECT_TRUE(part<QCheckBox>(*reopened, "deliveryConfirmationButton")->isChecked());
    EXPECT_FALSE(reopened->isWindowModified()) << "opening is not editing";

    // A draft of a single number, kept without its recipient list.
    PNShortMessage older = drafts[0];
    older.draftRecipients.clear();
    older.phone = "+525598765432";
    reopened->editDraft(older);
    ASSERT_EQ(reopened->tokens().size(), 1u);
    EXPECT_EQ(reopened->tokens()[0].label, "Luis Manzano");
}

TEST_F(ComposeWindowTest, ClosingAnEditedWindowAsksWhatToDoWithTheChanges) {
    const struct {
        int answer;
        bool closes;
        std::size_t drafts;
    } cases[] = {
        {PNAlert::kSecondCode, false, 0},  // cancel: the window and its text stay
        {PNAlert::kClosedCode, false, 0},  // the panel closed: as cancel
        {PNAlert::kThirdCode, true, 0},    // don't save
        {PNAlert::kDefaultCode, true, 1},  // save, then close
    };
    for (const auto& c : cases) {
        alerts.clear();
        auto compose = window();
        write(*compose, {"5598765432"}, "sin terminar");
        answers = {c.answer};

        compose->close();

        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, "[sms.save.draft.sheet.title]");
        EXPECT_EQ(alerts[0].message, "[sms.save.draft.sheet.msg]");
        EXPECT_EQ(alerts[0].buttons,
                  QStringList({"[sms.save.draft.save.button]", "[sms.save.draft.cancel.button]",
                               "[sms.save.draft.no.save.button]"}));
        EXPECT_EQ(compose->isVisible(), !c.closes) << c.answer;
        EXPECT_EQ(part<QPlainTextEdit>(*compose, "messageField")->toPlainText(), "sin terminar");
        EXPECT_EQ(pipeline.withStatus(MessageStatus::Draft).size(), c.drafts) << c.answer;
    }

    // A window filled by others and left as it was closes without asking.
    alerts.clear();
    auto forwarded = window(PNShortMessageEditorWindowController::Kind::Forward);
    forwarded->setMessageText("reenviado");
    forwarded->setServiceInstalled(false);
    EXPECT_FALSE(forwarded->isVisible());
    EXPECT_TRUE(alerts.empty());
}

TEST_F(ComposeWindowTest, TheOwnMessageCentreReachesThePdus) {
    pipeline.defaults.set(PNSMSUseCustomSMSC.toStdString(), true);
    pipeline.defaults.set(PNSMSCustomSMSC.toStdString(), "+5219999999");
    auto compose = window();
    write(*compose, {"5598765432"}, "hola");
    compose->send();

    pipeline.tick();

    ASSERT_EQ(pipeline.modem->sent.size(), 1);
    // The centre's field: 6 octets, international, the digits in swapped pairs.
    EXPECT_TRUE(pipeline.modem->sent[0].startsWith("06912591999999"))
        << pipeline.modem->sent[0].toStdString();
}

TEST_F(ComposeWindowTest, TokensFollowTheNamesOfTheBook) {
    auto compose = window();
    write(*compose, {"5577770000", "Jefa <5588880000>"}, {});
    compose->setWindowModified(false);

    book.add(composetest::person("Marta", "Gil", {composetest::mobile("5577770000")}));
    platform::Person boss = composetest::person("Rosa", "Luna", {composetest::mobile("5588880000")});
    book.add(boss);

    EXPECT_EQ(compose->tokens()[0].label, "Marta Gil");
    EXPECT_EQ(compose->tokens()[1].label, "Rosa Luna");
    EXPECT_FALSE(compose->isWindowModified());
}

// A text given to the window (a long message forwarded, a full draft reopened
// after reports became compulsory) is kept whole: only the user's own edits
// are held to six parts, and the pipeline refuses to send a longer one.
TEST_F(ComposeWindowTest, ALongTextGivenToTheWindowIsKeptWhole) {
    pn::sms::ComposeWindowsFactory factory(services());
    const QString sevenParts(7 * 153, QLatin1Char('b'));
    factory.forward(sevenParts, std::nullopt);
    ASSERT_EQ(factory.openWindows().size(), 1u);
    PNShortMessageEditorWindowController& compose = *factory.openWindows()[0];
    auto* field = part<QPlainTextEdit>(compose, "messageField");
    EXPECT_EQ(field->toPlainText(), sevenParts);
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(part<QLabel>(compose, "characterCounterLabel")->text().contains("7"));

    field->moveCursor(QTextCursor::End);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->toPlainText().size(), sevenParts.size() - 1) << "shortening it is an edit like any other";
    QTest::keyClick(field, Qt::Key_C);
    EXPECT_EQ(field->toPlainText().size(), sevenParts.size() - 1) << "lengthening it is refused";
    EXPECT_EQ(alerts.size(), 1u);
}

// A text given to the window beyond what any message can be (a damaged or
// hostile store's, forwarded or opened as a draft) is cut where a page cuts
// it, never between the halves of a letter, before it is counted: the field
// holds what was kept and the counter counts it.
TEST_F(ComposeWindowTest, ATextBeyondAnyMessageIsCutBeforeItIsCounted) {
    using pn::sms::kLongestShownMessage;
    using Open =
        std::function<PNShortMessageEditorWindowController&(pn::sms::ComposeWindowsFactory&, const QString&)>;
    const Open forwarded = [](auto& factory, const QString& text) -> PNShortMessageEditorWindowController& {
        factory.forward(text, std::nullopt);
        return *factory.openWindows().back();
    };
    const Open asDraft = [this](auto& factory, const QString& text) -> PNShortMessageEditorWindowController& {
        factory.editDraft(*pipeline.store().createDraftMessage({}, text, false));
        return *factory.openWindows().back();
    };
    // A megabyte of words (a field lays out words far quicker than one
    // endless word); after "a", every letter is a surrogate pair, the last
    // one kept straddling the cut.
    const QString words = QStringLiteral("hola ").repeated(200 * 1024);
    const QString smileys = QStringLiteral("a") + QStringLiteral("😀").repeated(512 * 1024);
    const struct {
        const char* name;
        Open open;
        const QString& text;
        qsizetype kept;
        const char* counter;
    } cases[] = {
        {"forwarded", forwarded, words, kLongestShownMessage, "101 left, 429 parts"},
        {"a draft", asDraft, words, kLongestShownMessage, "101 left, 429 parts"},
        {"a letter across the cut", forwarded, smileys, kLongestShownMessage - 1, "5 left, 993 parts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pn::sms::ComposeWindowsFactory factory(services());
        PNShortMessageEditorWindowController& compose = c.open(factory, c.text);

        EXPECT_EQ(part<QPlainTextEdit>(compose, "messageField")->toPlainText(), c.text.first(c.kept));
        EXPECT_EQ(part<QLabel>(compose, "characterCounterLabel")->text(), c.counter);
        EXPECT_TRUE(alerts.empty());
        compose.setWindowModified(false);
    }
}

TEST_F(ComposeWindowTest, OneWindowADraftAndWhatIsBeingWrittenIsKeptAtTheEnd) {
    const PNShortMessage draft = *pipeline.store().createDraftMessage({}, "borrador", false);
    {
        pn::sms::ComposeWindowsFactory factory(services());
        factory.editDraft(draft);
        factory.editDraft(draft);
        EXPECT_EQ(factory.openWindows().size(), 1u) << "the draft's window comes forward again";

        factory.newMessage();
        PNShortMessageEditorWindowController& writing = *factory.openWindows().back();
        write(writing, {"5512345678"}, "Te llamo luego");
        ASSERT_TRUE(writing.isWindowModified());
    }  // the application ends
    std::vector<QString> drafts;
    for (const PNShortMessage& kept : pipeline.withStatus(MessageStatus::Draft)) drafts.push_back(kept.text);
    EXPECT_EQ(drafts, (std::vector<QString>{"borrador", "Te llamo luego"}));
    EXPECT_TRUE(alerts.empty()) << "no one is asked at the end";
}

TEST_F(ComposeWindowTest, AtTheEndADraftThatCannotBeKeptIsOnlyLogged) {
    TempFolder folder;
    const QString path = QString::fromStdString(folder.path()) + "/sms.db";
    pipelinetest::PipelineBench bench(path);
    objectstore::Database::OpenResult other = objectstore::Database::open(path.toStdString());
    ASSERT_TRUE(other.database);
    ASSERT_TRUE(other.database->execute(
        "CREATE TRIGGER full BEFORE INSERT ON message BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    {
        pn::sms::ComposeWindowsFactory factory(servicesOver(bench));
        factory.newMessage();
        write(*factory.openWindows().back(), {"5512345678"}, "Te llamo luego");
    }  // the application ends
    EXPECT_TRUE(alerts.empty()) << "no panel while the application ends";
}

TEST_F(ComposeWindowTest, TheFactoryOpensEachKindTitledAndFilled) {
    pn::sms::ComposeWindowsFactory factory(services());
    const PNShortMessage draft = *pipeline.store().createDraftMessage(
        {QVariantMap{{"label", "Ana"}, {"phone", "5512345678"}}}, "sigue", true);
    factory.newMessage();
    factory.reply("5512345678");
    factory.forward("reenvía esto", QStringLiteral(" 5590000000 "));
    factory.editDraft(draft);
    factory.toNumber(" *111# ");
    factory.toPeople({book.people()[1]});

    const struct {
        const char* title;
        std::vector<RecipientToken> tokens;
        QString text;
    } expected[] = {
        {"Norvane - [window.sms.newsms.title][*]", {}, ""},
        {"Norvane - [window.sms.replysms.title][*]", {{"Ana Pérez", "5512345678", {}}}, ""},
        {"Norvane - [window.sms.forwardsms.title][*]", {{"5590000000", "5590000000", {}}}, "reenvía esto"},
        {"Norvane - [window.sms.newsms.title][*]", {{"Ana", "5512345678", {}}}, "sigue"},
        {"Norvane - [window.sms.newsms.title][*]", {{"*111#", "*111#", {}}}, ""},
        {"Norvane - [window.sms.newsms.title][*]",
         {{"Luis Manzano", "5598765432", luis}, {"Luis Manzano", "5511110000", luis}},
         ""},
    };
    const std::vector<PNShortMessageEditorWindowController*> open = factory.openWindows();
    ASSERT_EQ(open.size(), std::size(expected));
    for (std::size_t i = 0; i < open.size(); ++i) {
        EXPECT_EQ(open[i]->windowTitle(), expected[i].title) << i;
        EXPECT_EQ(open[i]->tokens(), expected[i].tokens) << i;
        EXPECT_EQ(part<QPlainTextEdit>(*open[i], "messageField")->toPlainText(), expected[i].text) << i;
        EXPECT_FALSE(open[i]->isWindowModified()) << i;
    }
    EXPECT_EQ(open[3]->draftId(), draft.id);

    // A closed window is let go; switching the service off closes the rest.
    open[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(factory.openWindows().size(), std::size(expected) - 1);
    factory.setServiceInstalled(false);
    EXPECT_TRUE(factory.openWindows().empty());
    EXPECT_TRUE(alerts.empty());
}

}  // namespace
