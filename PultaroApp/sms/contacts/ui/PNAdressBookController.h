#pragma once
// The contacts window's controller, reached by the dock's "addressbook"
// entry: it shows the people of the shared address book (the window is made
// the first time it is shown and kept), narrows them by a search,
// adds, edits and removes them with the contact editor, writes a message or
// an e-mail to the selected people and starts the import. It lives as long
// as the application: the message views' requests to add a contact for a
// number or an address reach it before the window was ever shown.
//
// Its observers (the book's changes, those two requests) are registered once,
// when it is made, however often the window is shown. A book that cannot
// be reached is said in the window, which comes back when the book does.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "PultaroApp/shell/contracts/ApplicationModel.h"
#include "PultaroApp/sms/contacts/ContactActions.h"
#include "PultaroApp/sms/contacts/ContactForm.h"
#include "platform/addressbook/AddressBook.h"

class QWidget;

namespace platform {
class NotificationCenter;
class Workspace;
}  // namespace platform

namespace pn::sms {

class ComposeWindows;
class ContactsWindow;
class PNContactEditionController;

class PNAdressBookController final : public QObject, public AddressBookControlling {
    Q_OBJECT
  public:
    struct Services {
        platform::AddressBook& book;
        platform::NotificationCenter& notifications;
        platform::Workspace& workspace;
        std::function<QString(const QString&)> localize;
        QString zone;
        QString subzone;
        QString appName;  // first in the window's title
        // The compose windows, made when first asked for; nullptr without messaging.
        std::function<ComposeWindows*()> composeWindows;
        // Opens the import wizard on the window; none: the import button stays off.
        std::function<void(QWidget* parent)> startImport;
        std::function<void()> showHelp;
        // The zone's, for a search written as a number; empty: numbers are
        // found only as they are written.
        QString countryCode;
    };

    explicit PNAdressBookController(Services services, QObject* parent = nullptr);
    ~PNAdressBookController() override;

    void setPreferencesWindowController(PreferencesWindow* preferences) override { preferences_ = preferences; }
    void showAddressBook() override;

    // The window once shown, else nullptr.
    ContactsWindow* window() const;
    PNContactEditionController* editor() const;

    void searchStringChanged(const QString& text);
    void addContact();
    void editContact();
    void removeContact();
    void smsToContact();
    void mailToContact();
    void importContacts();
    void gotoSettings();
    // A new person with the number or the address, the window shown first;
    // while the editor is open it is brought to the front and the request
    // is dropped.
    void addContactFromSMS(const QString& value, FoundValueKind kind);
    // The first selected person; nothing without a selection.
    std::optional<platform::Person> selectedPerson() const;

    // Stand-ins for the panels (tests): the question before removing answers
    // whether to go on; an alert (a failed save, a person removed while
    // edited) gets its title.
    void setRemoveConfirmation(std::function<bool(const RemovalQuestion&)> confirm) {
        confirmRemove_ = std::move(confirm);
    }
    void setSaveErrorAlert(std::function<void(const QString&)> alert) { saveErrorAlert_ = std::move(alert); }

  private:
    QString tr_(const char* key) const;
    void loadWindow();
    void addressBookChanged();
    void newContactEditionEnded(const ContactForm& form);
    void existingContactEditionEnded(const QString& id, const ContactForm& form);
    bool confirmRemoval(const std::vector<platform::Person>& people);
    void saveFailed();
    // An alert on the window with its title and an accept button.
    void showAlert(const QString& title);

    Services services_;
    PreferencesWindow* preferences_ = nullptr;
    // Everyone in the book, read when it changes; the search narrows them.
    std::vector<platform::Person> people_;
    QPointer<ContactsWindow> window_;
    QPointer<PNContactEditionController> editor_;
    std::function<bool(const RemovalQuestion&)> confirmRemove_;
    std::function<void(const QString&)> saveErrorAlert_;
};

}  // namespace pn::sms
