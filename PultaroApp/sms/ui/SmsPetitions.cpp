/*
 * Carries out petitions: handle() opens an address at once or runs the menu from menuFor(), and a
 * chosen entry leads to run(). That method works through the services given at construction:
 * addresses go to the workspace, new contacts and favourites to the notification center, and an
 * assignment to a panel over the window. The services are held as references and pointers, so they
 * have to outlive this object.
 */
#include "PultaroApp/sms/ui/SmsPetitions.h"

#include <QCursor>
#include <QMenu>
#include <QUrl>

#include "PultaroApp/sms/ui/AssignContactPanel.h"
#include "PultaroApp/sms/ui/ComposeWindows.h"
#include "PultaroApp/sms/ui/SmsPetitionNotifications.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/workspace/Workspace.h"

namespace pn::sms {

SmsPetitions::SmsPetitions(Services services, QWidget* window)
    : QObject(window), services_(std::move(services)), window_(window) {}

SmsPetitions::~SmsPetitions() = default;

std::unique_ptr<QMenu> SmsPetitions::menuFor(const Petition& petition) {
    const PetitionMenu menu = petitionMenu(petition);
    if (menu.openAtOnce || menu.entries.empty()) return nullptr;
    // Not a child of the window: the menu is the caller's alone, also while it runs.
    auto shown = std::make_unique<QMenu>();
    // The value is the menu's heading; as text it could hold "&", which a
    // menu would take for a shortcut mark.
    QString heading = menu.heading;
    shown->addAction(heading.replace(u'&', QStringLiteral("&&")))->setEnabled(false);
    shown->addSeparator();
    for (const PetitionMenuEntry& entry : menu.entries) {
        QAction* action = shown->addAction(services_.localize(QString::fromUtf8(entry.titleKey)));
        const PetitionAction what = entry.action;
        // The petition is captured by value, because the menu can outlast the reference menuFor()
        // was given. With this object as the context, the connection ends when it is destroyed.
        connect(action, &QAction::triggered, this, [this, what, petition] { run(what, petition); });
    }
    return shown;
}

void SmsPetitions::handle(const Petition& petition) {
    const PetitionMenu menu = petitionMenu(petition);
    // A web address petition never gets a menu; when there is nothing to open at once, it ends
    // here without effect.
    if (menu.openAtOnce || petition.kind == PetitionKind::OpenWebAddress) {
        if (menu.openAtOnce) services_.workspace.openUrl(*menu.openAtOnce);
        return;
    }
    std::unique_ptr<QMenu> shown = menuFor(petition);
    // exec() returns only after the menu has closed, so the menu lives long enough for the chosen
    // action to run.
    if (shown) shown->exec(QCursor::pos());
}

void SmsPetitions::open(const QString& address) {
    // An address that openableAddress() turns down is dropped without a message.
    if (const std::optional<QUrl> url = openableAddress(address)) services_.workspace.openUrl(*url);
}

void SmsPetitions::run(PetitionAction action, const Petition& petition) {
    const QString& value = petition.value;
    switch (action) {
        case PetitionAction::SendEmail:
            open(QStringLiteral("mailto:") + value);
            return;
        case PetitionAction::AddEmailToContacts:
            services_.notifications.post(kAddContactFromSMSEmailNotification, value);
            return;
        case PetitionAction::AddNumberToContacts:
            services_.notifications.post(kAddContactFromSMSNumberNotification, value);
            return;
        case PetitionAction::NewMessageToNumber:
            // Needs the compose windows and a service that reports itself installed. The function
            // is tested before it is called, as calling an empty one would throw.
            if (services_.composeWindows && services_.serviceInstalled && services_.serviceInstalled())
                services_.composeWindows->toNumber(value);
            return;
        case PetitionAction::OpenAddress:
            open(value);
            return;
        case PetitionAction::AddToFavourites:
            services_.notifications.post(kCreateNewFavouriteNotification, value);
            return;
        case PetitionAction::AssignToContact:
            if (services_.addressBook == nullptr) return;
            // One panel at a time: the previous one is closed before the new one takes its place.
            // A closed panel deletes itself, and the guarded pointer then becomes null.
            if (assignPanel_) assignPanel_->close();
            assignPanel_ = new AssignContactPanel(*services_.addressBook, petition, services_.localize, window_);
            assignPanel_->setAttribute(Qt::WA_DeleteOnClose);
            assignPanel_->show();
            assignPanel_->raise();
            assignPanel_->activateWindow();
            return;
    }
}

}  // namespace pn::sms
