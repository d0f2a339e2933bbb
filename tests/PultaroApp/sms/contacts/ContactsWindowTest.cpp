// The contacts window offscreen over an address book in memory: the table
// and its search, add, edit and remove through the editor, a message and an
// e-mail to the selected people, the import button, the requests of the
// message pages, a book that goes away and comes back, and observers that
// are registered once however often the window is shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "PultaroApp/sms/contacts/ContactTableModel.h"
#include "PultaroApp/sms/contacts/ui/ContactsWindow.h"
#include "PultaroApp/sms/contacts/ui/PNAdressBookController.h"
#include "PultaroApp/sms/contacts/ui/PNContactEditionController.h"
#include "PultaroApp/sms/ui/ComposeWindows.h"
#include "PultaroApp/sms/ui/SmsPetitionNotifications.h"
#include "platform/addressbook/InMemoryAddressBook.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"

namespace {

using pn::sms::PNAdressBookController;
using platform::Person;

// A book in memory that can be made unreachable, made to refuse writes, and
// that counts how often everyone is read.
class SwitchableAddressBook final : public platform::AddressBook {
  public:
    // Relays the inner book's signal as this object's own, so a successful add, change or remove
    // reaches whoever listens here. The controller only knows this outer book; without the relay
    // the table would stay as first loaded.
    SwitchableAddressBook() {
        connect(&book_, &platform::AddressBook::changed, this, &platform::AddressBook::changed);
    }
    bool isAvailable() const override { return available_; }
    std::vector<Person> people() const override {
        // Counted before the availability check, so reading an unreachable book counts as well;
        // search() is left out of the count. The counter is mutable because people() is const.
        ++reads;
        return available_ ? book_.people() : std::vector<Person>{};
    }
    std::vector<Person> search(const QString& text) const override {
        return available_ ? book_.search(text) : std::vector<Person>{};
    }
    // A blocked write never reaches the inner book, since && and ?: stop at writable(). It
    // therefore emits no change and reports failure in the interface's own terms: a null id here,
    // false from change() and remove().
    QString add(const Person& person) override { return writable() ? book_.add(person) : QString(); }
    bool change(const Person& person) override { return writable() && book_.change(person); }
    bool remove(const QString& id) override { return writable() && book_.remove(id); }

    // The service went away or came back; it says so as a change.
    void setAvailable(bool available) {
        // The flag is set before the signal because listeners may read the book while it is being
        // emitted and must see the new state. The people stay in book_, so the same ones return
        // when the book does.
        available_ = available;
        emit changed({});
    }
    // Blocks writes only: people() and search() still answer, unlike an unavailable book, which
    // blocks both.
    bool refusesWrites = false;
    mutable int reads = 0;

  private:
    bool writable() const { return available_ && !refusesWrites; }
    platform::InMemoryAddressBook book_;
    bool available_ = true;
};

class RecordingComposeWindows final : public pn::sms::ComposeWindows {
  public:
    void newMessage() override {}
    void reply(const QString&) override {}
    void forward(const QString&, const std::optional<QString>&) override {}
    void editDraft(const pn::sms::PNShortMessage&) override {}
    void toNumber(const QString&) override {}
    // One entry per person, not per call: a single call with Ana and José and two calls with one
    // of them each both leave {"Ana", "José"}.
    void toPeople(const std::vector<Person>& people) override {
        for (const Person& person : people) toPeopleCalls << person.firstName;
    }
    QStringList toPeopleCalls;
};

// An empty mobile adds no phone entry at all, rather than a labelled entry with an empty number.
Person someone(const QString& first, const QString& last, const QString& mobile, const QString& email = {}) {
    Person person;
    person.firstName = first;
    person.lastName = last;
    if (!mobile.isEmpty()) person.phones.push_back({platform::kMobilePhoneLabel, mobile});
    person.email = email;
    return person;
}

class ContactsWindowTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Static because QApplication keeps a reference to argc and uses argv for as long as it
        // exists; locals would be gone once this function returns.
        static int argc = 1;
        static char name[] = "sms_contacts_test";
        static char* argv[] = {name, nullptr};
        // An application that already exists is kept, even one without widgets; SetUp() then skips
        // each test. The one created here is not deleted and serves the whole process.
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    }
    void SetUp() override {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a widgets application of its own";
        // The tests select by row number, so this order matters: 0 is Ana, 1 is José, 2 is Luis.
        // José has no e-mail on purpose, which the search for "example" and the mail test rely on.
        book.add(someone("Ana", "Pérez", "5511111111", "ana@example.com"));
        book.add(someone("José", "Núñez", "5522222222"));
        book.add(someone("Luis", "Gil", "5533333333", "luis@example.mx"));
    }

    std::unique_ptr<PNAdressBookController> makeController(bool withImport = true) {
        // Filled by position, so the order must match the fields of Services. The lambdas here and
        // below capture the fixture, so a controller must not outlive it; the tests keep theirs in
        // a local variable. The marks «» around a key show in an expected text that it went
        // through the lookup.
        PNAdressBookController::Services services{book,
                                                  center,
                                                  workspace,
                                                  [](const QString& key) { return "«" + key + "»"; },
                                                  "latam",
                                                  "mx",
                                                  "Pultaro",
                                                  [this] { return &compose; },
                                                  {},
                                                  {},
                                                  "+52"};
        if (withImport) services.startImport = [this](QWidget* parent) { importParents << parent; };
        auto made = std::make_unique<PNAdressBookController>(std::move(services));
        // Stands in for the question to the user, so no test waits on a dialog. answerRemove is
        // read at the time of each question, which lets a test change its answer between two
        // removals.
        made->setRemoveConfirmation([this](const pn::sms::RemovalQuestion& question) {
            questions << question.message;
            return answerRemove;
        });
        made->setSaveErrorAlert([this](const QString& title) { errors << title; });
        return made;
    }

    template <typename T>
    static T* outlet(const QWidget* window, const char* name) {
        // Looks by object name and type through all descendants. The check is EXPECT because
        // ASSERT cannot be used in a function that returns a value; it reports the missing name
        // before the caller uses the pointer.
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QStringList shownFirstNames(const PNAdressBookController& controller) {
        QStringList names;
        // Read from the model, so it also works while the table view is hidden. The window must
        // exist, which it does only after a first show or a message page's request.
        for (const Person& person : controller.window()->model().people()) names << person.firstName;
        return names;
    }
    static bool enabled(const PNAdressBookController& controller, const char* button) {
        return outlet<QWidget>(controller.window(), button)->isEnabled();
    }
    static void search(const PNAdressBookController& controller, const QString& text) {
        // No Return key and no turn of the event loop follows, so the tests expect the filter to
        // apply as soon as the text is set.
        outlet<QLineEdit>(controller.window(), "searchField")->setText(text);
    }
    // Fills the editor's cells and presses accept.
    static void fillAndAccept(pn::sms::PNContactEditionController& editor, const pn::sms::ContactForm& form) {
        // All four cells are overwritten, so an empty string in the form clears whatever the
        // editor was prefilled with.
        outlet<QLineEdit>(&editor, "firstNameCell")->setText(form.firstName);
        outlet<QLineEdit>(&editor, "lastNameCell")->setText(form.lastName);
        outlet<QLineEdit>(&editor, "mobilePhoneCell")->setText(form.mobilePhone);
        outlet<QLineEdit>(&editor, "emailCell")->setText(form.email);
        // click() does nothing on a disabled button, so a form that cannot be accepted leaves the
        // editor open and the book untouched.
        outlet<QPushButton>(&editor, "acceptButton")->click();
    }

    SwitchableAddressBook book;
    // Must stay above center, which is constructed with it: members are initialised in the order
    // they are declared.
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::RecordingWorkspace workspace;
    RecordingComposeWindows compose;
    QList<QWidget*> importParents;
    QStringList questions;
    QStringList errors;
    bool answerRemove = true;
};

TEST_F(ContactsWindowTest, ShowsEveryoneAndSearchesIgnoringCaseAndAccents) {
    auto controller = makeController();
    controller->showAddressBook();
    pn::sms::ContactsWindow* window = controller->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Pultaro - «window.contacts.title»");
    EXPECT_EQ(shownFirstNames(*controller), (QStringList{"Ana", "José", "Luis"}));

    const struct {
        const char* search;
        QStringList shown;
    } cases[] = {
        {"perez", {"Ana"}},
        {"NUÑEZ", {"José"}},
        {"jose nu", {"José"}},  // the full name
        {"example", {"Ana", "Luis"}},
        {"553333", {"Luis"}},
        {"", {"Ana", "José", "Luis"}},
    };
    // The cases share one window, so each search has to start from the whole book and not from the
    // rows left by the one before: after "553333" shows Luis alone, the empty text must bring back
    // all three.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        search(*controller, QString::fromUtf8(c.search));
        EXPECT_EQ(shownFirstNames(*controller), c.shown);
    }
}

// A number as the mailbox shows it finds the person whose book keeps it
// otherwise, compared as senders are named.
TEST_F(ContactsWindowTest, AWholeNumberFindsThePersonHoweverTheBookWritesIt) {
    // The two numbers differ only in their last digit. Without +52 and the 1 after it, Lucía's is
    // 5512345674; Marta's is 5512345671 without its separators. A whole number thus finds one of
    // them, while the partial 5512345 finds both.
    book.add(someone("Lucía", "Pérez", "+52 1 55 1234 5674"));
    book.add(someone("Marta", "Ruiz", "(55) 1234-5671"));
    auto controller = makeController();
    controller->showAddressBook();
    const struct {
        const char* search;
        QStringList shown;
    } cases[] = {
        {"+525512345674", {"Lucía"}},
        {"+52 55 1234 5671", {"Marta"}},
        {"5512345", {"Lucía", "Marta"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        search(*controller, QString::fromUtf8(c.search));
        EXPECT_EQ(shownFirstNames(*controller), c.shown);
    }
}

TEST_F(ContactsWindowTest, AddingTakesTheEditorsCellsIntoTheBook) {
    auto controller = makeController();
    controller->showAddressBook();
    controller->addContact();
    pn::sms::PNContactEditionController* editor = controller->editor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->canAccept()) << "empty cells";

    fillAndAccept(*editor, {"Eva", "", "", "eva@example.com"});
    EXPECT_TRUE(editor->isVisible()) << "no mobile number: accept stays off";
    EXPECT_EQ(book.people().size(), 3u);

    fillAndAccept(*editor, {"Eva", "Ruiz", "5544444444", "eva@example.com"});
    EXPECT_FALSE(editor->isVisible());
    ASSERT_EQ(book.people().size(), 4u);
    // A copy, because people() returns a temporary vector: a reference to its last element would
    // dangle after this statement.
    const Person added = book.people().back();
    EXPECT_EQ(added.firstName, "Eva");
    EXPECT_EQ(added.lastName, "Ruiz");
    EXPECT_EQ(added.mobilePhone(), "5544444444");
    EXPECT_EQ(added.email, "eva@example.com");
    EXPECT_EQ(shownFirstNames(*controller), (QStringList{"Ana", "José", "Luis", "Eva"})) << "the table follows";
}

TEST_F(ContactsWindowTest, EditingChangesTheSelectedPersonAndCancelChangesNothing) {
    auto controller = makeController();
    controller->showAddressBook();
    controller->editContact();
    EXPECT_FALSE(controller->editor()->isVisible()) << "nothing selected, nothing to edit";

    controller->window()->selectRows({1});
    controller->editContact();
    pn::sms::PNContactEditionController* editor = controller->editor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->form(), (pn::sms::ContactForm{"José", "Núñez", "5522222222", ""}));
    outlet<QLineEdit>(editor, "firstNameCell")->setText("Pepe");
    // Ends the edit as a cancel, so the "Pepe" typed above is dropped and the row stays selected
    // for the next editContact().
    editor->finishEdition(pn::sms::PNContactEditionController::kCancelCode);
    EXPECT_EQ(book.people()[1].firstName, "José");

    controller->editContact();
    fillAndAccept(*editor, {"Pepe", "Núñez", "5522220000", "pepe@example.com"});
    const Person changed = book.people()[1];
    EXPECT_EQ(changed.firstName, "Pepe");
    EXPECT_EQ(changed.mobilePhone(), "5522220000");
    EXPECT_EQ(changed.email, "pepe@example.com");
    EXPECT_EQ(book.people().size(), 3u);
    // The write makes the book announce a change and the table reload, so the selection has to be
    // found again afterwards; the person's name is no longer the one that was selected.
    EXPECT_EQ(controller->selectedPerson()->firstName, "Pepe") << "the selection stays on the person";
}

TEST_F(ContactsWindowTest, AcceptingAnEditWritesTheCellsOverThePersonAsTheBookHoldsItThen) {
    auto controller = makeController();
    controller->showAddressBook();
    controller->window()->selectRows({1});
    controller->editContact();
    pn::sms::PNContactEditionController* editor = controller->editor();
    // Another program adds a phone while the editor is open.
    Person jose = book.people()[1];
    // Written straight to the book, behind the controller's back. The editor opened before this
    // phone existed, so saving the person as first read would lose it; the expected result has the
    // new mobile number and the work phone.
    jose.phones.push_back({QStringLiteral("work"), QStringLiteral("5500000000")});
    ASSERT_TRUE(book.change(jose));
    fillAndAccept(*editor, {"Pepe", "Núñez", "5522220000", ""});
    const Person changed = book.people()[1];
    EXPECT_EQ(changed.firstName, "Pepe");
    EXPECT_EQ(changed.phones, (std::vector<platform::LabelledValue>{
                                  {platform::kMobilePhoneLabel, "5522220000"}, {"work", "5500000000"}}));
    EXPECT_TRUE(errors.isEmpty());

    // Removed elsewhere while edited: said, and nobody comes back.
    controller->window()->selectRows({0});
    controller->editContact();
    // Removed through the book and not the controller, so the editor is still open on a person who
    // is gone. Accepting must neither add Anabel as someone new nor pass in silence.
    ASSERT_TRUE(book.remove(book.people()[0].id));
    fillAndAccept(*editor, {"Anabel", "Pérez", "5511111111", ""});
    EXPECT_EQ(errors, QStringList{"«error.edited.contact.removed.title»"});
    EXPECT_EQ(shownFirstNames(*controller), (QStringList{"Pepe", "Luis"}));
}

TEST_F(ContactsWindowTest, RemovingAsksFirstAndNamesOnePerson) {
    auto controller = makeController();
    controller->showAddressBook();
    EXPECT_FALSE(enabled(*controller, "deleteContactView"));

    controller->window()->selectRows({0});
    EXPECT_TRUE(enabled(*controller, "deleteContactView"));
    answerRemove = false;
    controller->removeContact();
    EXPECT_EQ(book.people().size(), 3u) << "cancelled";

    answerRemove = true;
    controller->window()->selectRows({0, 2});
    controller->removeContact();
    EXPECT_EQ(shownFirstNames(*controller), QStringList{"José"});
    // The first question comes from the cancelled removal of one person, the second from the
    // removal of two: the singular and plural texts have separate keys.
    EXPECT_EQ(questions, (QStringList{"«warnning.remove.contact.msg»", "«warnning.remove.contacts.msg»"}));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ContactsWindowTest, AFailedSaveIsShownAndNothingIsLost) {
    auto controller = makeController();
    controller->showAddressBook();
    book.refusesWrites = true;
    controller->addContact();
    // The mobile number is there, so accept is enabled and the failure comes from the book: add()
    // returns a null id. The removal below fails with false, and both give the same title.
    fillAndAccept(*controller->editor(), {"Eva", "", "5544444444", ""});
    controller->window()->selectRows({0});
    controller->removeContact();
    EXPECT_EQ(errors, (QStringList{"«error.saving.contact.title»", "«error.saving.contact.title»"}));
    EXPECT_EQ(shownFirstNames(*controller), (QStringList{"Ana", "José", "Luis"}));
}

TEST_F(ContactsWindowTest, MessageAndMailGoToTheSelectedPeople) {
    auto controller = makeController();
    controller->showAddressBook();
    EXPECT_FALSE(enabled(*controller, "sendMessageView"));
    // Called directly, since a click on the disabled button would prove nothing about the method's
    // own check.
    controller->smsToContact();
    EXPECT_TRUE(compose.toPeopleCalls.isEmpty()) << "nobody selected";

    controller->window()->selectRows({0, 1});
    EXPECT_TRUE(enabled(*controller, "sendMessageView"));
    outlet<QPushButton>(controller->window(), "sendMessageView")->click();
    EXPECT_EQ(compose.toPeopleCalls, (QStringList{"Ana", "José"}));

    outlet<QPushButton>(controller->window(), "sendEmailView")->click();
    ASSERT_EQ(workspace.openedUrls().size(), 1);
    EXPECT_EQ(workspace.openedUrls().front().toString(), "mailto:ana@example.com") << "José has no address";
}

TEST_F(ContactsWindowTest, ImportOpensOnTheWindowAndIsOffWithoutAnImport) {
    auto controller = makeController();
    controller->showAddressBook();
    ASSERT_TRUE(enabled(*controller, "importContactView"));
    outlet<QPushButton>(controller->window(), "importContactView")->click();
    EXPECT_EQ(importParents, QList<QWidget*>{controller->window()});

    auto without = makeController(false);
    without->showAddressBook();
    EXPECT_FALSE(enabled(*without, "importContactView"));
}

TEST_F(ContactsWindowTest, TheMessagePagesRequestsOpenTheEditorPrefilledEvenBeforeTheWindowWasShown) {
    auto controller = makeController();
    EXPECT_EQ(controller->window(), nullptr);
    // The controller listens from its construction, while its window is created on first need.
    // Nothing advances the scheduler before the checks, so the request is expected to be handled
    // within post().
    center.post(kAddContactFromSMSNumberNotification, QStringLiteral("5566666666"));
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(controller->editor()->form(), (pn::sms::ContactForm{"", "", "5566666666", ""}));
    fillAndAccept(*controller->editor(), {"Eva", "", "5566666666", ""});
    EXPECT_EQ(book.people().back().mobilePhone(), "5566666666");

    center.post(kAddContactFromSMSEmailNotification, QStringLiteral("eva@example.com"));
    // The name and number of the contact just accepted must not linger: each request starts from
    // empty cells and fills one.
    EXPECT_EQ(controller->editor()->form(), (pn::sms::ContactForm{"", "", "", "eva@example.com"}));
}

TEST_F(ContactsWindowTest, AMessagePagesRequestLeavesAnEditInProgressAlone) {
    auto controller = makeController();
    controller->showAddressBook();
    controller->window()->selectRows({1});
    controller->editContact();
    pn::sms::PNContactEditionController* editor = controller->editor();
    outlet<QLineEdit>(editor, "firstNameCell")->setText("Pepe");

    center.post(kAddContactFromSMSNumberNotification, QStringLiteral("5566666666"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->form(), (pn::sms::ContactForm{"Pepe", "Núñez", "5522222222", ""}));
    // Accept must still write to José. Had the request turned the edit into an addition, the book
    // would now hold four people.
    outlet<QPushButton>(editor, "acceptButton")->click();
    EXPECT_EQ(book.people()[1].firstName, "Pepe");
    EXPECT_EQ(book.people().size(), 3u) << "the request added nobody";
}

TEST_F(ContactsWindowTest, AnUnreachableBookIsSaidAndTheListComesBackWithIt) {
    auto controller = makeController();
    book.setAvailable(false);
    controller->showAddressBook();
    const QWidget* window = controller->window();
    EXPECT_TRUE(outlet<QLabel>(window, "addressBookUnavailable")->isVisible());
    EXPECT_FALSE(outlet<QTableView>(window, "tableView")->isVisible());
    for (const char* button : {"newContactView", "editContactView", "deleteContactView", "sendMessageView",
                               "sendEmailView", "importContactView"}) {
        EXPECT_FALSE(enabled(*controller, button)) << button;
    }
    EXPECT_FALSE(outlet<QLineEdit>(window, "searchField")->isEnabled());
    // Called past the disabled button: the method itself has to refuse while the book is away.
    controller->addContact();
    EXPECT_FALSE(controller->editor()->isVisible());

    // The window is not shown again here; the change signal alone has to bring back the table, the
    // buttons and the people.
    book.setAvailable(true);
    EXPECT_FALSE(outlet<QLabel>(window, "addressBookUnavailable")->isVisible());
    EXPECT_TRUE(outlet<QTableView>(window, "tableView")->isVisible());
    EXPECT_TRUE(enabled(*controller, "newContactView"));
    EXPECT_EQ(shownFirstNames(*controller), (QStringList{"Ana", "José", "Luis"}));

    // Gone again while shown.
    book.setAvailable(false);
    EXPECT_TRUE(outlet<QLabel>(window, "addressBookUnavailable")->isVisible());
    EXPECT_TRUE(shownFirstNames(*controller).isEmpty());
}

// The dock's Contacts item shows the window again: a minimised one comes back.
TEST_F(ContactsWindowTest, AMinimisedWindowComesBackWhenShownAgain) {
    auto controller = makeController();
    controller->showAddressBook();
    QWidget* window = controller->window();
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());
    controller->showAddressBook();
    // The telling check: Qt counts a minimised window as visible, so isVisible() alone would hold
    // even if nothing had been restored.
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ContactsWindowTest, ObserversAreRegisteredOnceHoweverOftenTheWindowIsShown) {
    auto controller = makeController();
    for (int i = 0; i < 3; ++i) {
        controller->showAddressBook();
        controller->window()->close();
    }
    // Taken after the loop because showing the window may itself read the book. An observer added
    // on every show would make the single add() below cause several reads. The window is closed by
    // then, and the one reload is still expected.
    const int readsBefore = book.reads;
    book.add(someone("Eva", "", "5544444444"));
    EXPECT_EQ(book.reads, readsBefore + 1) << "one change, one reload";
}

}  // namespace
