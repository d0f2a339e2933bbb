// The petitions of a message page: each kind's menu (the value as a disabled
// heading, then the localised entries), a web address pressed opens at once
// and an invalid one opens nothing, the entries' actions, and the assign
// panel that stores the value in the chosen person, narrowed by its search.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include "PultaroApp/sms/ui/AssignContactPanel.h"
#include "PultaroApp/sms/ui/ComposeWindows.h"
#include "PultaroApp/sms/ui/SmsPetitionNotifications.h"
#include "PultaroApp/sms/ui/SmsPetitions.h"
#include "platform/addressbook/InMemoryAddressBook.h"
#include "platform/addressbook/PersonSearch.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"

namespace {

using namespace pn::sms;

// Both fixtures call this, and whichever suite runs first makes the application. The arguments are
// static because QApplication keeps referring to them.
void needApplication() {
    static int argc = 1;
    static char name[] = "sms_chat_ui_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
}

// Opens nothing and writes one entry per call, so the list shows which window was asked for, with
// what value, in what order and how often. Drafts and people are noted by kind only.
class RecordingComposeWindows final : public ComposeWindows {
  public:
    void newMessage() override { opened << "new"; }
    void reply(const QString& phone) override { opened << "reply " + phone; }
    void forward(const QString& text, const std::optional<QString>&) override { opened << "forward " + text; }
    void editDraft(const PNShortMessage&) override { opened << "draft"; }
    void toNumber(const QString& number) override { opened << "to " + number; }
    void toPeople(const std::vector<platform::Person>&) override { opened << "people"; }
    QStringList opened;
};

// An empty number adds no phone entry at all, rather than an entry with an empty value. That
// matters when whole persons are compared. The id is left unset.
platform::Person person(const QString& first, const QString& last, const QString& mobile, const QString& email,
                        const QString& landline = {}) {
    platform::Person p;
    p.firstName = first;
    p.lastName = last;
    if (!mobile.isEmpty()) p.phones.push_back({platform::kMobilePhoneLabel, mobile});
    if (!landline.isEmpty()) p.phones.push_back({platform::kHomePhoneLabel, landline});
    p.email = email;
    return p;
}

class SmsPetitionsTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { needApplication(); }
    // With no name and no sender given, each notification posted is noted. The value travels as
    // the sender, so an entry reads as the notification's name, a space and the value.
    SmsPetitionsTest() {
        center.addObserver(nullptr, {}, {}, [this](const platform::Notification& n) {
            posted << n.name + " " + n.sender.toString();
        });
    }

    // Hands out pointers and references to the fixture's own members. The installed flag is read
    // through a callback, so a test can change it after the petitions have been built.
    SmsPetitions::Services services() {
        return {workspace, center, &book, &compose, [this] { return serviceInstalled; },
                [](const QString& key) { return "«" + key + "»"; }};
    }

    // Turns a menu into comparable text: "---" for a separator, " (off)" after a disabled entry,
    // and the single item "no menu" when the kind has none.
    QStringList menuTexts(const Petition& petition) {
        std::unique_ptr<QMenu> menu = petitions.menuFor(petition);
        if (!menu) return {"no menu"};
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? "---" : action->text() + (action->isEnabled() ? "" : " (off)"));
        return texts;
    }

    // Runs the menu entry at `index` (after the heading and separator).
    void choose(const Petition& petition, int index) {
        // A failed ASSERT here leaves only this helper; the calling test carries on with its next
        // line.
        std::unique_ptr<QMenu> menu = petitions.menuFor(petition);
        ASSERT_TRUE(menu);
        // The heading is action 0 and the separator action 1, so index 0 is action 2. trigger()
        // runs the entry without the menu being opened, and the menu is destroyed on return.
        menu->actions().at(2 + index)->trigger();
    }

    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::RecordingWorkspace workspace;
    platform::InMemoryAddressBook book;
    RecordingComposeWindows compose;
    bool serviceInstalled = true;
    QStringList posted;
    QWidget window;
    // Kept last because its initialiser calls services(), which uses the members above; they must
    // be built before it and destroyed after it.
    SmsPetitions petitions{services(), &window};
};

TEST_F(SmsPetitionsTest, EachKindShowsItsMenuUnderTheValue) {
    const struct {
        Petition petition;
        QStringList menu;
    } cases[] = {
        {{PetitionKind::EmailAddress, "ana@example.com"},
         {"ana@example.com (off)", "---", "«window.sms.parse.send.email»", "«window.sms.parse.add.agenda»",
          "«window.sms.parse.assign.contact»"}},
        {{PetitionKind::PhoneNumber, "+525512345678"},
         {"+525512345678 (off)", "---", "«window.sms.parse.send.sms»", "«window.sms.parse.add.agenda»",
          "«window.sms.parse.assign.contact»"}},
        {{PetitionKind::WebAddressMenu, "http://example.com/?a=1&b=2"},
         {"http://example.com/?a=1&&b=2 (off)", "---", "«window.sms.parse.abrir.url»",
          "«window.sms.parse.add.favourites»"}},
        {{PetitionKind::OpenWebAddress, "http://example.com"}, {"no menu"}},
    };
    // A single "&" in an action's text marks a shortcut letter, so the heading must carry
    // "a=1&&b=2" for the user to read "a=1&b=2". The entries show their keys between guillemets,
    // which proves they were looked up.
    for (const auto& c : cases) EXPECT_EQ(menuTexts(c.petition), c.menu) << c.petition.value.toStdString();
}

TEST_F(SmsPetitionsTest, AWebAddressPressedOpensAtOnceAndAnInvalidOneOpensNothing) {
    petitions.handle({PetitionKind::OpenWebAddress, "http://example.com/promo"});
    petitions.handle({PetitionKind::OpenWebAddress, "javascript:alert(1)"});
    petitions.handle({PetitionKind::OpenWebAddress, "http://"});
    EXPECT_EQ(workspace.openedUrls(), QList<QUrl>{QUrl("http://example.com/promo")});
}

// For each kind entry 0 opens or writes and entry 1 posts a notification. The calls are made in a
// fixed order and the full lists are compared, so an extra, missing or misplaced effect fails.
TEST_F(SmsPetitionsTest, MenuEntriesOpenPostOrWriteWithTheValue) {
    const Petition email{PetitionKind::EmailAddress, "ana@example.com"};
    const Petition number{PetitionKind::PhoneNumber, "5512345678"};
    const Petition web{PetitionKind::WebAddressMenu, "http://example.com/promo"};
    choose(email, 0);
    choose(email, 1);
    choose(number, 0);
    choose(number, 1);
    choose(web, 0);
    choose(web, 1);
    // The menu has its own way to open an address, apart from handle(), and it must refuse a file
    // address as well.
    choose({PetitionKind::WebAddressMenu, "file:///etc/passwd"}, 0);

    EXPECT_EQ(workspace.openedUrls(),
              (QList<QUrl>{QUrl("mailto:ana@example.com"), QUrl("http://example.com/promo")}));
    EXPECT_EQ(posted, (QStringList{kAddContactFromSMSEmailNotification + " ana@example.com",
                                   kAddContactFromSMSNumberNotification + " 5512345678",
                                   kCreateNewFavouriteNotification + " http://example.com/promo"}));
    EXPECT_EQ(compose.opened, QStringList{"to 5512345678"});

    // The list still has its one earlier entry, so with the service not installed the same menu
    // entry opens no window.
    serviceInstalled = false;
    choose(number, 0);
    EXPECT_EQ(compose.opened, QStringList{"to 5512345678"});
}

// The rows build on each other in one book: the first replaces Ana's old address, and the second
// replaces her mobile and expects the new address still there. Beto starts with no phone, so his
// row shows an entry being added.
TEST_F(SmsPetitionsTest, AssignWithAcceptStoresTheValueInTheChosenPerson) {
    const QString ana = book.add(person("Ana", "López", "5511111111", "vieja@example.com"));
    const QString beto = book.add(person("Beto", "Ruiz", "", ""));
    const struct {
        Petition petition;
        QString chosen;
        platform::Person expected;
    } cases[] = {
        {{PetitionKind::EmailAddress, "ana@example.com"}, ana,
         person("Ana", "López", "5511111111", "ana@example.com")},
        {{PetitionKind::PhoneNumber, "5522222222"}, ana, person("Ana", "López", "5522222222", "ana@example.com")},
        {{PetitionKind::PhoneNumber, "5533333333"}, beto, person("Beto", "Ruiz", "5533333333", "")},
    };
    for (const auto& c : cases) {
        choose(c.petition, 2);
        // The panel belongs to the petitions and not to the menu, so it is still there after
        // choose() has destroyed the menu.
        AssignContactPanel* panel = petitions.assignPanel();
        ASSERT_TRUE(panel);
        auto* table = panel->findChild<QTableWidget*>("tableViewAssignPanel");
        // Table rows follow the order of shownPeople(), so a person's position in that list is the
        // row to select.
        const auto& shown = panel->shownPeople();
        const auto row = std::find_if(shown.begin(), shown.end(), [&](const auto& p) { return p.id == c.chosen; });
        // Stops the test if the person is not listed, since the end iterator would give a row past
        // the last one.
        ASSERT_NE(row, shown.end());
        table->selectRow(int(row - shown.begin()));
        panel->findChild<QPushButton*>("acceptButton")->click();

        // The expected persons were written without an id, and the comparison includes it, so it
        // is filled in from the book's own.
        platform::Person expected = c.expected;
        expected.id = c.chosen;
        const auto people = book.people();
        EXPECT_EQ(*std::find_if(people.begin(), people.end(), [&](const auto& p) { return p.id == c.chosen; }),
                  expected)
            << c.petition.value.toStdString();
    }
}

// Storing needs both a selected row and Accept. The first half selects a person but closes the
// panel, the second accepts with no row selected, and neither may change anyone.
TEST_F(SmsPetitionsTest, AssignClosedOrAcceptedWithoutAChoiceChangesNoOne) {
    book.add(person("Ana", "López", "5511111111", "ana@example.com"));
    const std::vector<platform::Person> before = book.people();

    choose({PetitionKind::PhoneNumber, "5522222222"}, 2);
    ASSERT_TRUE(petitions.assignPanel());
    petitions.assignPanel()->findChild<QTableWidget*>("tableViewAssignPanel")->selectRow(0);
    petitions.assignPanel()->findChild<QPushButton*>("closeButton")->click();

    choose({PetitionKind::PhoneNumber, "5522222222"}, 2);
    petitions.assignPanel()->findChild<QPushButton*>("acceptButton")->click();
    // Comparing the whole list also catches a person added or removed, not just an altered number.
    EXPECT_EQ(book.people(), before);
}

class AssignContactPanelTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { needApplication(); }
};

// Calls the search directly, without a panel. A blank search keeps everyone, and matches stay in
// the order given: "55" finds Ana by her mobile and Seán by the landline 5544440000, but not
// Carlos.
TEST_F(AssignContactPanelTest, SearchMatchesNamesAddressAndPhonesIgnoringCaseAndAccents) {
    const std::vector<platform::Person> people{
        person("Ana", "López", "5511111111", "ana@example.com"),
        person("Seán", "O'Brien", "", "sean@correo.mx", "5544440000"),
        person("Carlos", "Díaz", "+54 9 11 2222 3333", ""),
    };
    const struct {
        const char* search;
        QStringList firstNames;
    } cases[] = {
        {"", {"Ana", "Seán", "Carlos"}},
        {"  ", {"Ana", "Seán", "Carlos"}},
        {"ana", {"Ana"}},
        {"LOPEZ", {"Ana"}},
        {"ana lóp", {"Ana"}},      // the full name
        {"o'bri", {"Seán"}},
        {"sean", {"Seán"}},        // accents ignored
        {"correo.mx", {"Seán"}},   // e-mail
        {"4444", {"Seán"}},        // landline
        {"2222 3333", {"Carlos"}}, // mobile as written
        {"55", {"Ana", "Seán"}},
        {"zz", {}},
    };
    for (const auto& c : cases) {
        QStringList found;
        for (const platform::Person& p : platform::peopleContaining(people, QString::fromUtf8(c.search)))
            found << p.firstName;
        EXPECT_EQ(found, c.firstNames) << c.search;
    }
}

TEST_F(AssignContactPanelTest, TheSearchFieldNarrowsTheTable) {
    platform::InMemoryAddressBook book;
    book.add(person("Ana", "López", "5511111111", ""));
    book.add(person("Beto", "Ruiz", "5522222222", ""));
    // Declared after the book it reads from, so it is destroyed first.
    AssignContactPanel panel(book, {PetitionKind::PhoneNumber, "5533333333"}, [](const QString& k) { return k; });
    auto* table = panel.findChild<QTableWidget*>("tableViewAssignPanel");
    ASSERT_EQ(table->rowCount(), 2);
    // setText() emits textChanged but not textEdited, and no event loop runs here, so the table
    // has to narrow directly on the first signal.
    panel.findChild<QLineEdit*>("searchField")->setText("ruiz");
    // An empty table would give null items, so the count must hold before the cells are read.
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), "Beto Ruiz");
    EXPECT_EQ(table->item(0, 1)->text(), "5522222222");
}

}  // namespace
