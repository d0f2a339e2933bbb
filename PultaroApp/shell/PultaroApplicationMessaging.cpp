// The messaging and the contacts: the SMS pipeline once the regional document
// is read, its windows, the contacts window and the contact import.

#include <QCoreApplication>

#include "PultaroApp/foundation/system/HelpPages.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/regional/profiles/ApplicationSupportFolder.h"
#include "PultaroApp/shell/PultaroApplicationParts.h"
#include "PultaroApp/sms/contactimport/ContactImportSources.h"
#include "PultaroApp/services/sms/UnreadCount.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "logcore/LCLogMacros.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/apptile/AppTile.h"

// The messaging, once the regional document has said what its SMS service is.
void PultaroApplication::Parts::makeMessaging() {
    smsAlerts.setParentWindow(dock->window());
    messaging = std::make_unique<ApplicationMessaging>(ApplicationMessaging::Services{
        scheduler, center, defaults, regional, smsAlerts,
        ApplicationMessaging::currentModemOf(core->networkManager()), localize,
        pn::applicationSupportFolder(), [this](const Error& error) {
            // Shown once the event loop runs, after the launch's own notices.
            scheduler.after(platform::Duration{0}, [this, error] { profileAlerts->presentError(error); });
        }});
    if (messaging->controller()) {
        smsWindows = std::make_unique<ApplicationSmsWindows>(ApplicationSmsWindows::Services{
            *messaging, defaults, center, scheduler, workspace, smsAlerts, localize, regional.isDE(),
            regional.subZone(), regional.appName(), localize(QStringLiteral("window.sms.banner.title")),
            resources(), [this] { showServiceSettings(QStringLiteral("sms")); },
            [this] {
                QString why;
                if (pn::openHelpPage(&workspace, resources(), localize(QStringLiteral("file.window.help")),
                                     QStringLiteral("kova_050"), QStringLiteral("sms"),
                                     &why) != pn::HelpPageOpening::Opened)
                    LC_LOG_INFO("SMS: help page not shown: %s", qUtf8Printable(why));
            }});
    }
    makeContactsController();
    if (pn::sms::UnreadCount* unread = messaging->unreadCount()) {
        showTrayToolTip(unread->count());
        QObject::connect(unread, &pn::sms::UnreadCount::changed, &observers,
                         [this](int count) { showTrayToolTip(count); });
    }
}

// The contacts window's controller, which the dock's "addressbook" entry
// reaches through the application model.
void PultaroApplication::Parts::makeContactsController() {
    platform::AddressBook* book = messaging->addressBook();
    if (book == nullptr) return;
    contacts = std::make_unique<pn::sms::PNAdressBookController>(pn::sms::PNAdressBookController::Services{
        *book, center, workspace, localize, regional.zone(), regional.subZone(), regional.appName(),
        [this]() -> pn::sms::ComposeWindows* {
            return smsWindows ? smsWindows->composeWindowsMade() : nullptr;
        },
        [this](QWidget* parent) { openContactImport(parent); },
        [this] {
            QString why;
            if (pn::openHelpPage(&workspace, resources(), localize(QStringLiteral("file.window.help")),
                                 QStringLiteral("kova_050"), QStringLiteral("contacts"),
                                 &why) != pn::HelpPageOpening::Opened)
                LC_LOG_INFO("Contacts: help page not shown: %s", qUtf8Printable(why));
        },
        messaging->countryCode()});
    appModel->setAddressBookController(contacts.get());
}

// The import wizard over the modem in the WWAN slot, one at a time; it goes
// when it is closed (an import still running stops there).
void PultaroApplication::Parts::openContactImport(QWidget* parent) {
    platform::AddressBook* book = messaging ? messaging->addressBook() : nullptr;
    if (book == nullptr || messaging->displayNames() == nullptr) return;
    if (contactImport) {
        pn::showInFront(contactImport.data());
        return;
    }
    QPointer<KVNetworkManager> held(&core->networkManager());
    auto sources = pn::sms::contactImportSources(
        regional.isFerrowAvailable(),
        {scheduler, *book, *messaging->displayNames(),
         [held]() -> std::shared_ptr<KVWWANDevice> {
             return held ? std::dynamic_pointer_cast<KVWWANDevice>(held->wwanDevice()) : nullptr;
         },
         localize});
    contactImport = new pn::sms::PNContactImportWizard(std::move(sources), localize, parent);
    contactImport->setAttribute(Qt::WA_DeleteOnClose);
    contactImport->run();
}

void PultaroApplication::Parts::showTrayToolTip(int unreadMessages) {
    tile.setToolTip(trayToolTip(QCoreApplication::applicationName(), unreadMessages, localize));
}
