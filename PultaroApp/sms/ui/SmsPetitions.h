#pragma once
// What the SMS window does with a petition of a message page: the small menu
// for a found e-mail address, phone number or web address, popped up at the
// pointer, or the address opened at once; and each menu entry's action.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "PultaroApp/sms/render/PetitionLink.h"
#include "PultaroApp/sms/render/PetitionMenu.h"
#include "PultaroApp/sms/ui/AssignContactPanel.h"

class QMenu;
class QWidget;

namespace platform {
class AddressBook;
class NotificationCenter;
class Workspace;
}  // namespace platform

namespace pn::sms {

class ComposeWindows;

class SmsPetitions final : public QObject {
    Q_OBJECT
  public:
    struct Services {
        platform::Workspace& workspace;
        platform::NotificationCenter& notifications;
        platform::AddressBook* addressBook = nullptr;  // null: nothing to assign to
        ComposeWindows* composeWindows = nullptr;
        std::function<bool()> serviceInstalled;
        std::function<QString(const QString&)> localize;
    };

    // Menus and panels open over `window`.
    SmsPetitions(Services services, QWidget* window);
    ~SmsPetitions() override;

    // Opens the address at once, or pops its menu up at the pointer.
    void handle(const Petition& petition);

    // The petition's menu: its value as a disabled heading, a separator and
    // the entries, each running its action; null when the petition has no
    // menu (a web address pressed).
    std::unique_ptr<QMenu> menuFor(const Petition& petition);

    // One entry's action on the petition's value.
    void run(PetitionAction action, const Petition& petition);

    // The assign panel shown by the last "assign to contact", while it is open.
    AssignContactPanel* assignPanel() const { return assignPanel_; }

  private:
    void open(const QString& address);

    Services services_;
    QPointer<QWidget> window_;
    QPointer<AssignContactPanel> assignPanel_;
};

}  // namespace pn::sms
