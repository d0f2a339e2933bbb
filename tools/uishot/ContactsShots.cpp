/*
 * Pictures the contacts window and its editor over address books that need no real service. Bench
 * wires a controller to a given book and opens the window, and each scene block makes its book
 * first and its Bench second. The long middle block keeps one window through several pictures, so
 * its steps build on each other: a selection, a search, then three editor sessions, each cancelled
 * before the next. The import wizard's pictures are appended at the end.
 */
#include "tools/uishot/ContactsShots.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <memory>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/sms/contacts/ui/ContactsWindow.h"
#include "PultaroApp/sms/contacts/ui/PNAdressBookController.h"
#include "PultaroApp/sms/contacts/ui/PNContactEditionController.h"
#include "platform/addressbook/InMemoryAddressBook.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tools/uishot/ContactImportShots.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SceneHelpers.h"

namespace uishot {

namespace {

using Shots = QList<std::pair<QString, QImage>>;
using pn::sms::PNAdressBookController;

// 200 people of Mexico and Argentina, always the same: names, mobiles and
// (for most) an e-mail address.
void fillWithPeople(platform::AddressBook& book) {
    // The two tables hold 20 and 10 names, and the index arithmetic below relies on those sizes.
    const char* const firstNames[] = {"Ana",   "Carlos", "Martín", "Lucía",  "Sofía",   "José",   "María",
                                      "Diego", "Valentina", "Juan", "Camila", "Mateo",  "Ximena", "Santiago",
                                      "Renata", "Emiliano", "Florencia", "Tomás", "Guadalupe", "Nicolás"};
    const char* const lastNames[] = {"López",  "Garza",    "Fernández", "Ramírez", "Benítez",
                                     "Núñez",  "González", "Rodríguez", "Pérez",   "Sánchez"};
    for (int i = 0; i < 200; ++i) {
        platform::Person person;
        person.firstName = QString::fromUtf8(firstNames[i % 20]);
        // Adding i / 20 shifts the last names by one for each round of first names: person 0 is
        // Ana López and person 20 is Ana Garza. All 200 full names are therefore different.
        person.lastName = QString::fromUtf8(lastNames[(i / 20 + i) % 10]);
        const bool argentina = i % 3 == 0;
        // Gives eight digits that vary with i: person 1 gets 10048271, split below as 1004 8271.
        // Up to i = 199 the product stays under 90000000, so no two numbers are alike.
        const QString digits = QStringLiteral("%1").arg(10000000 + i * 48271 % 90000000, 8, 10, QLatin1Char('0'));
        person.phones.push_back({platform::kMobilePhoneLabel,
                                 argentina ? QStringLiteral("+54 9 11 ") + digits.left(4) + u' ' + digits.mid(4)
                                           : QStringLiteral("+52 55 ") + digits.left(4) + u' ' + digits.mid(4)});
        // People 3, 7, 11 and so on have no address, which leaves 150 with one. The index at its
        // end keeps addresses distinct even where the initial and last name repeat.
        if (i % 4 != 3)
            person.email = platform::foldedForSearch(person.firstName.left(1) + person.lastName) +
                           QString::number(i) + (argentina ? "@example.com.ar" : "@example.com");
        book.add(person);
    }
}

// A book whose service can't be reached.
class UnreachableAddressBook final : public platform::AddressBook {
  public:
    // This answer is what tells the book from one that is merely empty; the others report no
    // people and no success.
    bool isAvailable() const override { return false; }
    std::vector<platform::Person> people() const override { return {}; }
    std::vector<platform::Person> search(const QString&) const override { return {}; }
    QString add(const platform::Person&) override { return {}; }
    bool change(const platform::Person&) override { return false; }
    bool remove(const QString&) override { return false; }
};

// Holds what one window needs. The book belongs to the caller and is passed on by reference, so it
// must be declared before the Bench and outlive it.
struct Bench {
    explicit Bench(platform::AddressBook& book)
        : controller(PNAdressBookController::Services{book, center, workspace, localized, QStringLiteral("latam"),
                                                      QStringLiteral("mx"), QStringLiteral("Pultaro"),
                                                      [] { return nullptr; }, [](QWidget*) {}, {},
                                                      QStringLiteral("+52")}) {
        // Done in the constructor because window() dereferences the controller's window and is
        // used right after.
        controller.showAddressBook();
    }
    pn::sms::ContactsWindow& window() { return *controller.window(); }
    // Dereferences the editor, so call it only once addContact or editContact has opened one.
    pn::sms::PNContactEditionController& editor() { return *controller.editor(); }

    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::RecordingWorkspace workspace;
    // Last on purpose: it is built from the centre and workspace above, so they must exist before
    // it and go after it.
    PNAdressBookController controller;
};

void fill(pn::sms::PNContactEditionController& editor, const char* first, const char* last, const char* mobile,
          const char* email) {
    // The names here and below must match the object names of the editor's fields, as findChild
    // answers null for a name it does not find.
    editor.findChild<QLineEdit*>(QStringLiteral("firstNameCell"))->setText(QString::fromUtf8(first));
    editor.findChild<QLineEdit*>(QStringLiteral("lastNameCell"))->setText(QString::fromUtf8(last));
    editor.findChild<QLineEdit*>(QStringLiteral("mobilePhoneCell"))->setText(QString::fromUtf8(mobile));
    editor.findChild<QLineEdit*>(QStringLiteral("emailCell"))->setText(QString::fromUtf8(email));
}

}  // namespace

Shots renderContactsShots(qreal scale) {
    Shots shots;
    {
        platform::InMemoryAddressBook book;
        Bench bench(book);
        shots.append({QStringLiteral("window-empty"), render(bench.window(), scale)});
    }
    {
        platform::InMemoryAddressBook book;
        // The people are added before the Bench opens the window, so it starts with the full book.
        fillWithPeople(book);
        Bench bench(book);
        bench.window().selectRows({2});
        shots.append({QStringLiteral("window-200-people"), render(bench.window(), scale)});
        // Without accents or capitals, as the user types.
        bench.window().findChild<QLineEdit*>(QStringLiteral("searchField"))->setText(QStringLiteral("nunez"));
        shots.append({QStringLiteral("window-search"), render(bench.window(), scale)});

        bench.controller.addContact();
        shots.append({QStringLiteral("editor-new"), render(bench.editor(), scale)});
        // Cancelled rather than accepted, which ends this session before the next one starts.
        bench.editor().finishEdition(pn::sms::PNContactEditionController::kCancelCode);

        // The selection decides which contact is edited, so it comes before editContact. Nothing
        // in this scene has cleared the search typed above.
        bench.window().selectRows({0});
        bench.controller.editContact();
        shots.append({QStringLiteral("editor-filled"), render(bench.editor(), scale)});
        bench.editor().finishEdition(pn::sms::PNContactEditionController::kCancelCode);

        bench.controller.addContact();
        // The mobile number is left empty while the other three fields are filled, so that number
        // alone is what the editor lacks.
        fill(bench.editor(), "Paula", "Domínguez", "", "paula.dominguez@example.com.ar");
        shots.append({QStringLiteral("editor-refused"), render(bench.editor(), scale)});
        bench.editor().finishEdition(pn::sms::PNContactEditionController::kCancelCode);
    }
    {
        UnreachableAddressBook book;
        Bench bench(book);
        shots.append({QStringLiteral("window-unavailable"), render(bench.window(), scale)});
    }
    // The import wizard's pages, opened from the window's import button.
    for (auto& [name, image] : renderContactImportShots(scale)) shots.append({QStringLiteral("import-") + name, image});
    return shots;
}

}  // namespace uishot
