/*
 * Builds the favourites service and connects it to its window, its settings view and the
 * notification that turns a web address into a new favourite. One FavouritesParts object stands
 * behind all of this: the service's callbacks own it together, and the notification handler
 * borrows it. Window and settings view both get what their list needs from listServices, whose
 * launch callback leads back into the same object. The window is made when it is first shown, the
 * settings view when the service asks for it.
 */
#include "PultaroApp/services/favourites/ui/FavoritesServiceMaker.h"

#include <QPointer>

#include "PultaroApp/foundation/system/HelpPages.h"
#include "PultaroApp/widgets/panels/WindowModalProfilesPanels.h"
#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/services/PNURLService.h"
#include "PultaroApp/services/favourites/KVFavoritesService.h"
#include "PultaroApp/services/favourites/ui/KVFavoritesPreferencesController.h"
#include "PultaroApp/services/favourites/ui/KVFavouritesWindowController.h"
#include "PultaroApp/sms/ui/SmsPetitionNotifications.h"
#include "logcore/LCLogMacros.h"
#include "platform/notifications/NotificationCenter.h"

namespace pn::favourites {

namespace {

// Read afresh at each launch, so profiles added or removed in the meantime count. Without a
// manager both the names and the default name stay empty.
FavouriteLaunchProfiles launchProfiles(const KVProfileManager* profiles) {
    FavouriteLaunchProfiles known;
    if (!profiles) return known;
    for (const auto& profile : profiles->getProfiles()) known.names << profile->name();
    if (const KVProfilev2* profile = profiles->defaultProfile()) known.defaultName = profile->name();
    return known;
}

// What the service's callbacks share for the life of the service.
struct FavouritesParts {
    explicit FavouritesParts(FavoritesServiceParts made)
        : parts(std::move(made)), panels(parts.service.localize) {}

    // The launch callback captures a plain this, so the returned services must not be used once
    // this object is gone.
    FavouritesList::Services listServices(const KVImage& operatorImage) {
        FavouritesList::Services services{parts.favourites,
                                          parts.profiles,
                                          panels,
                                          parts.notifications,
                                          parts.service.localize,
                                          {parts.regional.zone(), parts.regional.subZone(), parts.regional.appName(),
                                           parts.regional.isDE()},
                                          {operatorImage, fileTypeImage(QStringLiteral("html"))},
                                          {}};
        services.launch = [this](KVFavourite& favourite) { return launch(favourite); };
        return services;
    }

    // False means a refusal, which FavouritesList::launchFavorite answers with an alert. With no
    // launch requests nothing is started and true is returned, so that case leaves a line in the
    // log and raises no alert.
    bool launch(KVFavourite& favourite) {
        if (!parts.launchRequests) {
            LC_LOG_WARN("Favourites: there is nothing to launch requests with");
            return true;
        }
        return pn::launchFavourite(favourite, launchProfiles(parts.profiles),
                                   {*parts.launchRequests, parts.notifications, parts.workspace}) !=
               pn::FavouriteLaunch::Refused;
    }

    // A page that does not open is only logged, with the reason openHelpPage leaves in why.
    void showHelp() {
        QString why;
        if (pn::openHelpPage(&parts.workspace, parts.resourcesFolder,
                             parts.service.localize(QStringLiteral("file.window.help")), QStringLiteral("kova_050"),
                             QStringLiteral("favourites"), &why) != pn::HelpPageOpening::Opened)
            LC_LOG_INFO("Favourites: help page not shown: %s", qUtf8Printable(why));
    }

    // The controller is made on the first call and kept, so the operator picture handed to it is
    // the one for the zone at that moment.
    KVFavouritesWindowController& window() {
        if (!windowController) {
            windowController = std::make_unique<KVFavouritesWindowController>(KVFavouritesWindowController::Services{
                listServices(operatorFavouriteImage(parts.regional.zone())),
                [this] { parts.showServiceSettings(KVFavoritesServiceID); }, [this] { showHelp(); }});
        }
        return *windowController;
    }

    // The order of these members matters: panels reads parts while it is built, and
    // windowController, whose callbacks use the others, is destroyed before them.
    FavoritesServiceParts parts;
    pn::profiles::WindowModalProfilesPanels panels;
    std::unique_ptr<KVFavouritesWindowController> windowController;
    QObject observer;
};

}  // namespace

std::shared_ptr<KVService> makeFavoritesService(FavoritesServiceParts made, bool installedByDefault) {
    auto shared = std::make_shared<FavouritesParts>(std::move(made));
    FavouritesParts* parts = shared.get();
    KVFavoritesService::Services services;
    // Both callbacks own the parts through the shared pointer, which keeps them alive as long as
    // the service keeps its callbacks.
    services.showWindow = [shared] { shared->window().showWindow(); };
    // Each call makes a new controller; nothing here keeps or deletes it.
    services.makePreferencesController = [shared]() -> QObject* {
        return new KVFavoritesPreferencesController(
            shared->listServices(operatorFavouriteImage(shared->parts.regional.zone())));
    };
    auto service = std::make_shared<KVFavoritesService>(parts->parts.service, std::move(services), installedByDefault);
    // Held weakly, so that the registered handler does not keep the service alive.
    std::weak_ptr<KVFavoritesService> weak = service;
    // The settings view exists only once the Services pane was shown: showing
    // the favourites there makes it.
    parts->parts.notifications.addObserver(
        &parts->observer, kCreateNewFavouriteNotification, {}, [parts, weak](const platform::Notification& note) {
            // The lock also covers the plain parts pointer, since the living service's callbacks
            // own the parts. An address of blanks only is trimmed to nothing and ignored.
            const std::shared_ptr<KVFavoritesService> favorites = weak.lock();
            const QString url = note.sender.toString().trimmed();
            if (!favorites || url.isEmpty()) return;
            if (parts->parts.showServiceSettings) parts->parts.showServiceSettings(KVFavoritesServiceID);
            // The cast gives null when there is no settings view, or one of another type, and then
            // no favourite is made.
            if (auto* view = dynamic_cast<KVFavoritesPreferencesController*>(favorites->preferencesController()))
                view->createNewFavouriteFromSMS(url);
        });
    return service;
}

}  // namespace pn::favourites
