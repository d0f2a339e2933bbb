/*
 * Connects the address book, the contacts window and the contact editor. Window signals arrive at
 * the handlers, which read the selection back from the window, ask or edit where needed and write
 * to the book. The results are not put into the table by those handlers: the list is refilled only
 * when the book reports a change or the search text changes. The people last read stay in people_,
 * so a search filters that copy without reading the book again. Window and editor are made
 * together on first showing, and until then book changes are ignored.
 */
#include "PultaroApp/sms/contacts/ui/PNAdressBookController.h"

#include <algorithm>

#include "PultaroApp/preferences/contracts/PreferencesWindow.h"
#include "PultaroApp/sms/contacts/ContactSearch.h"
#include "PultaroApp/sms/contacts/ui/ContactsWindow.h"
#include "PultaroApp/sms/contacts/ui/PNContactEditionController.h"
#include "PultaroApp/sms/ui/ComposeWindows.h"
#include "PultaroApp/sms/ui/PNAlert.h"
#include "PultaroApp/sms/ui/SmsPetitionNotifications.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "logcore/LCLogMacros.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/workspace/Workspace.h"

namespace pn::sms {

PNAdressBookController::PNAdressBookController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // From here on services_ must be used, as the parameter has been moved from.
    connect(&services_.book, &platform::AddressBook::changed, this, &PNAdressBookController::addressBookChanged);
    services_.notifications.addObserver(this, kAddContactFromSMSNumberNotification, {},
                                        [this](const platform::Notification& note) {
                                            // The notification's sender carries the number itself
                                            // as text, not the object that posted it; the same
                                            // holds for the address below.
                                            addContactFromSMS(note.sender.toString(), FoundValueKind::Number);
                                        });
    services_.notifications.addObserver(this, kAddContactFromSMSEmailNotification, {},
                                        [this](const platform::Notification& note) {
                                            addContactFromSMS(note.sender.toString(), FoundValueKind::Email);
                                        });
}

PNAdressBookController::~PNAdressBookController() {
    // The observers capture this, so they go first, before anything they would use is torn down.
    services_.notifications.removeObserver(this);
    // The window is created without a parent, so it is deleted here, and the editor goes with it
    // as its child. The QPointer is null if the window was never made or is already gone, and
    // deleting null does nothing.
    delete window_.data();
}

ContactsWindow* PNAdressBookController::window() const { return window_; }

PNContactEditionController* PNAdressBookController::editor() const { return editor_; }

QString PNAdressBookController::tr_(const char* key) const { return services_.localize(QString::fromLatin1(key)); }

// Makes the window and its editor, connects them and fills the table. Call it only while window_
// is null, or a second window would replace the first without deleting it.
void PNAdressBookController::loadWindow() {
    // The operator's banner for the "es" subzone and the "latam" zone, the plain one elsewhere.
    const bool operatorBanner =
        services_.subzone == QLatin1String("es") || services_.zone == QLatin1String("latam");
    // The settings are given by position: localize, title, plain banner, import allowed. A "latam"
    // zone with any subzone makes operatorBanner true and so plainBanner false; import is allowed
    // when a startImport function was supplied.
    window_ = new ContactsWindow({services_.localize, services_.appName + QStringLiteral(" - ") +
                                                          tr_("window.contacts.title"),
                                  !operatorBanner, bool(services_.startImport)});
    editor_ = new PNContactEditionController(services_.localize, window_);
    ContactsWindow* window = window_;
    connect(window, &ContactsWindow::searchChanged, this, &PNAdressBookController::searchStringChanged);
    connect(window, &ContactsWindow::addRequested, this, &PNAdressBookController::addContact);
    connect(window, &ContactsWindow::editRequested, this, &PNAdressBookController::editContact);
    connect(window, &ContactsWindow::removeRequested, this, &PNAdressBookController::removeContact);
    connect(window, &ContactsWindow::messageRequested, this, &PNAdressBookController::smsToContact);
    connect(window, &ContactsWindow::mailRequested, this, &PNAdressBookController::mailToContact);
    connect(window, &ContactsWindow::importRequested, this, &PNAdressBookController::importContacts);
    connect(window, &ContactsWindow::settingsRequested, this, &PNAdressBookController::gotoSettings);
    connect(window, &ContactsWindow::helpRequested, this, [this] {
        if (services_.showHelp) services_.showHelp();
    });
    // Changes reported before the window existed were skipped, so the first read of the book
    // happens here.
    addressBookChanged();
}

void PNAdressBookController::showAddressBook() {
    if (!window_) loadWindow();
    pn::showInFront(window_);
}

void PNAdressBookController::addressBookChanged() {
    // Read when there is a window to show it; it is read again when the window is made.
    if (!window_) return;
    LC_LOG_VERBOSE("Address book changed");
    const bool available = services_.book.isAvailable();
    window_->setAvailable(available);
    // The copy is emptied as well as the table, so that a search text set meanwhile cannot bring
    // back people of a book that is out of reach.
    if (!available) {
        people_.clear();
        window_->showPeople({});
        return;
    }
    people_ = services_.book.people();
    // The text still in the search field is applied again, so a change in the book does not undo
    // the user's search.
    window_->showPeople(peopleForSearch(people_, window_->searchText(), services_.countryCode));
}

void PNAdressBookController::searchStringChanged(const QString& text) {
    if (window_) window_->showPeople(peopleForSearch(people_, text, services_.countryCode));
}

// Takes the topmost selected person in the table's order, however many are selected.
std::optional<platform::Person> PNAdressBookController::selectedPerson() const {
    if (!window_) return std::nullopt;
    std::vector<platform::Person> selected = window_->selectedPeople();
    if (selected.empty()) return std::nullopt;
    return std::move(selected.front());
}

void PNAdressBookController::addContact() {
    if (!window_ || !window_->isAvailable()) return;
    editor_->createPerson([this](const ContactForm& form) { newContactEditionEnded(form); });
}

void PNAdressBookController::editContact() {
    if (!window_ || !window_->isAvailable()) return;
    const std::optional<platform::Person> person = selectedPerson();
    if (!person) return;
    // Only the id is captured, by value: the local person is gone when the editor ends, and the
    // person is looked up afresh by that id.
    editor_->editPerson(
        *person, [this, id = person->id](const ContactForm& form) { existingContactEditionEnded(id, form); });
}

// Reached from a notification, so the window may not exist yet; showAddressBook makes it, which is
// why window_ and editor_ are used below without a null check.
void PNAdressBookController::addContactFromSMS(const QString& value, FoundValueKind kind) {
    showAddressBook();
    if (!window_->isAvailable()) return;
    // The edit in progress is the user's: it stays, in front.
    if (editor_->isVisible()) {
        LC_LOG_VERBOSE("Add to contacts ignored: the contact editor is open");
        editor_->raise();
        editor_->activateWindow();
        return;
    }
    editor_->createPersonFromNumberOrEmail(value, kind,
                                           [this](const ContactForm& form) { newContactEditionEnded(form); });
}

void PNAdressBookController::newContactEditionEnded(const ContactForm& form) {
    // An empty result from add means that the person was not stored. On success nothing is
    // refreshed here; the table follows the book's changed signal.
    if (services_.book.add(personWithContactForm(platform::Person{}, form)).isEmpty()) {
        saveFailed();
        return;
    }
    LC_LOG_INFO("New person added to the address book");
}

void PNAdressBookController::existingContactEditionEnded(const QString& id, const ContactForm& form) {
    // The person as the book holds it now: what changed elsewhere while the
    // editor was open (another phone, an address) stays.
    const std::vector<platform::Person> people = services_.book.people();
    const auto current = std::find_if(people.begin(), people.end(),
                                      [&id](const platform::Person& person) { return person.id == id; });
    // The id is no longer in the book: nothing is written, and the user is told so instead of the
    // person being created again.
    if (current == people.end()) {
        LC_LOG_INFO("The edited person was removed from the address book meanwhile");
        showAlert(tr_("error.edited.contact.removed.title"));
        return;
    }
    if (!services_.book.change(personWithContactForm(*current, form))) saveFailed();
}

void PNAdressBookController::saveFailed() {
    LC_LOG_ERROR("Error saving addressbook");
    showAlert(tr_("error.saving.contact.title"));
}

// A function set with setSaveErrorAlert takes the place of the panel. In the panel the one text
// serves as both title and message.
void PNAdressBookController::showAlert(const QString& title) {
    if (saveErrorAlert_) {
        saveErrorAlert_(title);
        return;
    }
    PNAlert alert(title, title, tr_("button.label.accept"), QString(), QString(), false, PNAlert::Options(),
                  window_);
    alert.run();
}

bool PNAdressBookController::confirmRemoval(const std::vector<platform::Person>& people) {
    const RemovalQuestion question = removalQuestion(people, services_.localize);
    if (confirmRemove_) return confirmRemove_(question);
    PNAlert panel(question.title, question.message, tr_("button.label.accept"), tr_("button.label.cancel"),
                  QString(), false, PNAlert::Options(), window_);
    // Only the accept button's code counts as consent; any other way of ending the panel keeps the
    // people.
    return panel.run() == PNAlert::kDefaultCode;
}

void PNAdressBookController::removeContact() {
    if (!window_ || !window_->isAvailable()) return;
    // The list is a copy taken before the question, so what is removed is what the question named,
    // even if the table changes while it is open.
    const std::vector<platform::Person> people = window_->selectedPeople();
    if (people.empty() || !confirmRemoval(people)) return;
    bool removed = true;
    // remove stands on the left of && so that it runs for each person; the other way round, the
    // first failure would skip the rest. With three people and a failure on the second, removed
    // goes true, false, false, the third is still removed, and one alert is shown.
    for (const platform::Person& person : people) removed = services_.book.remove(person.id) && removed;
    if (!removed) saveFailed();
}

void PNAdressBookController::smsToContact() {
    if (!window_) return;
    const std::vector<platform::Person> people = window_->selectedPeople();
    if (people.empty()) return;
    // Asked for only once there is someone to write to, because the compose windows are made on
    // first request. Without the function, or when it returns null, the request is logged and
    // dropped.
    ComposeWindows* compose = services_.composeWindows ? services_.composeWindows() : nullptr;
    if (compose == nullptr) {
        LC_LOG_INFO("No message can be written to %d contacts: messaging is off", int(people.size()));
        return;
    }
    compose->toPeople(people);
}

void PNAdressBookController::mailToContact() {
    if (!window_) return;
    // Unlike a text message, an e-mail needs no selection, in line with its button, which is
    // enabled whenever the book is available; the list passed on can therefore be empty.
    services_.workspace.openUrl(mailtoPeople(window_->selectedPeople()));
}

void PNAdressBookController::importContacts() {
    // The contacts window is handed over as the parent for whatever the import opens.
    if (window_ && window_->isAvailable() && services_.startImport) services_.startImport(window_);
}

void PNAdressBookController::gotoSettings() {
    // Null until setPreferencesWindowController is called, and then the button does nothing. The
    // page is chosen before the window is shown, so it opens on the right one.
    if (preferences_ == nullptr) return;
    preferences_->selectPreferencesWithIdentifier(QStringLiteral("PNPrefMain"));
    preferences_->showWindow();
}

}  // namespace pn::sms
