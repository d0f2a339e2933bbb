#pragma once
// The contacts window's widgets: the region's banner, the toolbar (new,
// edit, delete, message, e-mail, import), the search field and the table of
// people, or in its place the text saying that the address book cannot be
// reached. The controller (PNAdressBookController) fills it and answers its
// signals; the window keeps no people of its own beyond the table's.

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/addressbook/AddressBook.h"

class QLabel;
class QLineEdit;
class QMenu;
class QTableView;

namespace pn {
class KVRollOverButtonWithImages;
class ZoneBanner;
}  // namespace pn

namespace pn::sms {

class ContactTableModel;
class SearchHighlightDelegate;

class ContactsWindow final : public QWidget {
    Q_OBJECT
  public:
    struct Settings {
        std::function<QString(const QString&)> localize;
        QString title;  // the window's, with the application's name first
        bool plainBanner = false;
        bool canImport = false;
    };

    explicit ContactsWindow(Settings settings, QWidget* parent = nullptr);

    // The people shown, in order; the selection stays on the same people where they still are.
    void showPeople(std::vector<platform::Person> people);
    // Without the book: the text in place of the table and every action off.
    void setAvailable(bool available);
    bool isAvailable() const { return available_; }
    QString searchText() const;
    // The selected people, in the table's order.
    std::vector<platform::Person> selectedPeople() const;
    void selectRows(const std::vector<int>& rows);
    const ContactTableModel& model() const { return *model_; }

  signals:
    void searchChanged(const QString& text);
    void addRequested();
    void editRequested();
    void removeRequested();
    void messageRequested();
    void mailRequested();
    void importRequested();
    void helpRequested();
    void settingsRequested();

  private:
    QString tr_(const char* key) const;
    QWidget* buildToolbar();
    pn::KVRollOverButtonWithImages* toolbarButton(const char* name, const char* picture, const char* title);
    void buildContextMenu();
    void applyToolbar();

    Settings settings_;
    bool available_ = true;
    ContactTableModel* model_ = nullptr;
    SearchHighlightDelegate* highlight_ = nullptr;
    QTableView* tableView_ = nullptr;
    QLabel* unavailable_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    pn::KVRollOverButtonWithImages* newContact_ = nullptr;
    pn::KVRollOverButtonWithImages* editContact_ = nullptr;
    pn::KVRollOverButtonWithImages* deleteContact_ = nullptr;
    pn::KVRollOverButtonWithImages* sendMessage_ = nullptr;
    pn::KVRollOverButtonWithImages* sendEmail_ = nullptr;
    pn::KVRollOverButtonWithImages* importContact_ = nullptr;
};

}  // namespace pn::sms
