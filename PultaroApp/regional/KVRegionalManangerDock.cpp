// The dock: its default order, its items and the Spanish pay-and-go item
// (and the pay-and-go service of the service list, on the same condition).

#include "PultaroApp/regional/KVRegionalMananager.h"
#include "PultaroApp/regional/RegionalTexts.h"
#include "PultaroApp/shell/contracts/KVDockableProxy.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/plist/QuotedName.h"

namespace {

// Read with false as the fallback, so an unset switch counts as no pay-and-go billing.
const char* const kPayAndGoKey = "billing_is_pay_and_go";

}  // namespace

// Hands over only the ids; configureDock() later makes the items from the same launcherItemIds()
// list.
void KVRegionalMananager::configureServiceOrder() {
    if (outlets_.dockController) outlets_.dockController->setDefaultDockOrder(launcherItemIds());
}

void KVRegionalMananager::configureDock() {
    DockWindow* dock = outlets_.dockController;
    if (!dock) return;
    for (const QString& id : launcherItemIds()) createDockableForId(id);
    const bool captionButtons = subZone() != "gb";
    dock->setShowHelpButtonInCaption(captionButtons);
    dock->setShowSettingsButtonInCaption(captionButtons);
    // Runs after the launcher items, because it first asks the dock whether a prepay entry is
    // already there.
    createDockPrepayServiceForSpain();
}

// An item has two possible sources. A registered service with this id wins and is added itself;
// otherwise the ids addressbook, help, settings and kova.more get a proxy that runs a callback.
// The services must therefore be registered first, or a launcher id such as sms would only be
// logged as unsupported.
void KVRegionalMananager::createDockableForId(const QString& id) {
    DockWindow* dock = outlets_.dockController;
    if (!dock) return;
    LC_LOG_VERBOSE("Creating %s", plist::quotedName(id.toStdString()).c_str());

    if (outlets_.serviceManager) {
        // Kept in a local because the iterator found below points into it.
        const auto services = outlets_.serviceManager->servicesById();
        // A null entry counts as not found and falls through to the built-in ids.
        if (auto found = services.constFind(id); found != services.constEnd() && *found) {
            dock->addDockable(*found);
            // The guardis service brings two more entries with it, both built with the same url,
            // which may have no value.
            if (id == "guardis" && outlets_.serviceFactory) {
                const std::optional<QString> url = guardisUrl();
                for (const char* nameKey :
                     {"service.guardisBackupService.name", "service.guardisSecurityService.name"}) {
                    auto entry = outlets_.serviceFactory->guardisService(QString::fromLatin1(nameKey), url);
                    if (entry) dock->addGuardisService(std::move(entry));
                }
            }
            return;
        }
    }

    std::shared_ptr<KVDockable> item;
    if (id == "addressbook") {
        AddressBookControlling* contacts =
            outlets_.appModel ? outlets_.appModel->addressbookController() : nullptr;
        if (contacts) {
            contacts->setPreferencesWindowController(outlets_.preferencesController);
            // The callback keeps the raw pointer, so the controller must outlive the dock item.
            item = std::make_shared<KVDockableProxy>(id, ImageRef{QStringLiteral("contacts-normal")},
                                                     [contacts] { contacts->showAddressBook(); });
        }
    } else if (id == "help") {
        item = std::make_shared<KVDockableProxy>(id, ImageRef{QStringLiteral("help-normal")},
                                                 [dock] { dock->showHelp(); });
    } else if (id == "settings") {
        PreferencesWindow* preferences =
            outlets_.appModel ? outlets_.appModel->preferencesController() : nullptr;
        // A window without panes has nothing to open on.
        if (preferences && preferences->hasPanes()) {
            item = std::make_shared<KVDockableProxy>(id, ImageRef{QStringLiteral("settings-normal"), false},
                                                     [preferences] { preferences->showWindow(); });
        }
    } else if (id == "kova.more") {
        item = std::make_shared<KVDockableProxy>(id, ImageRef{QStringLiteral("icon-more")},
                                                 [dock] { dock->showServiceMenu(); });
    } else {
        LC_LOG_VERBOSE("Unsupported dockable %s", plist::quotedName(id.toStdString()).c_str());
        return;
    }
    // Still null when the controller behind a known id is not there; the dock then simply lacks
    // that item.
    if (item) dock->addDockable(std::move(item));
}

// The common gate for the service in the list and the item in the dock. The window gets the
// current outlets on each call, so a network controller set later reaches it at the next one.
PrepayESControlling* KVRegionalMananager::payAndGoWindowForSpain() {
    if (subZone() != "es" || !defaults_.boolean(kPayAndGoKey).value_or(false)) return nullptr;
    PrepayESControlling* window = outlets_.appModel ? outlets_.appModel->prepayESController() : nullptr;
    if (!window) return nullptr;
    window->setPreferencesWindowController(outlets_.preferencesController);
    window->setNetworkController(outlets_.networkController);
    return window;
}

void KVRegionalMananager::createPrepayServiceForSpain() {
    RegionalServiceFactory* factory = outlets_.serviceFactory;
    ServiceRegistry* registry = outlets_.serviceManager;
    if (!factory || !registry) return;
    PrepayESControlling* window = payAndGoWindowForSpain();
    if (!window) return;
    if (std::shared_ptr<KVService> service = factory->prepayESService(true, *window))
        registry->addService(std::move(service));
}

// May be called repeatedly: the test by localised name keeps a second item from being added. The
// billing switch must already be on when this is called, since the stored value is read here.
void KVRegionalMananager::createDockPrepayServiceForSpain() {
    DockWindow* dock = outlets_.dockController;
    if (!dock || subZone() != "es" || !defaults_.boolean(kPayAndGoKey).value_or(false)) return;
    if (dock->existsDockableService(pn::regional::zoneLocalizedString(QStringLiteral("service.prepay.name"))))
        return;
    PrepayESControlling* prepay = payAndGoWindowForSpain();
    if (!prepay) return;
    dock->addDockableFirstPlace(
        std::make_shared<KVDockableProxy>(QStringLiteral("prepay"), ImageRef{QStringLiteral("prepay")},
                                          [prepay] { prepay->showPrepayServiceWindow(); }));
}

// The counterpart of createDockPrepayServiceForSpain(), with the switch tested the other way
// round. The setting has to be off before this is called; while it is still on, the item stays.
void KVRegionalMananager::deleteDockPrepayServiceForSpain() {
    DockWindow* dock = outlets_.dockController;
    if (!dock || subZone() != "es" || defaults_.boolean(kPayAndGoKey).value_or(false)) return;
    dock->removeServiceOfDockable(QStringLiteral("prepay"));
}
