#include "PultaroApp/services/favourites/KVFavoritesService.h"

#include <memory>

#include "PultaroApp/services/PNURLService.h"
#include "PultaroApp/services/favourites/FavouriteTarget.h"
#include "PultaroApp/services/favourites/KVFavourite.h"
#include "logcore/LCLogMacros.h"
#include "platform/workspace/Workspace.h"

KVFavoritesService::KVFavoritesService(ServiceContext context, Services services, bool installedByDefault)
    : KVServiceBase(std::move(context), KVFavoritesServiceID, installedByDefault), services_(std::move(services)) {
    setImage(ImageRef{QStringLiteral("favourites-normal")});
}

void KVFavoritesService::run() {
    if (services_.showWindow) services_.showWindow();
}

QObject* KVFavoritesService::preferencesController() {
    if (!preferences_ && services_.makePreferencesController) preferences_ = services_.makePreferencesController();
    return preferences_;
}

namespace pn {

bool repairFavouriteConnectionName(KVFavourite& favourite, const FavouriteLaunchProfiles& profiles) {
    KVSubFavourite* sub = favourite.subFavourite();
    if (!sub || sub->connectionName().isEmpty() || profiles.names.contains(sub->connectionName())) return false;
    LC_LOG_INFO("The favourite's profile %s is gone; it uses the default profile from now on",
                qUtf8Printable(sub->connectionName()));
    sub->setConnectionName(profiles.defaultName);
    return true;
}

FavouriteLaunch launchFavourite(KVFavourite& favourite, const FavouriteLaunchProfiles& profiles,
                                const FavouriteLaunchContext& context, const QVariant& poster) {
    KVSubFavourite* sub = favourite.subFavourite();
    if (!sub) return FavouriteLaunch::Nothing;
    // What opens is checked again: the file may have become a link to a
    // program since the import, and a user's own favourite was never checked.
    const bool web = sub->type() == KVFavouriteTypeWeb;
    if (const QString problem = web ? pn::favouritetarget::problemWithTarget({}, sub->url())
                                    : pn::favouritetarget::problemWithTarget(sub->file(), {});
        !problem.isEmpty()) {
        LC_LOG_WARN("The favourite %s is not opened: %s", qUtf8Printable(favourite.name()), qUtf8Printable(problem));
        return FavouriteLaunch::Refused;
    }
    if (!web) {
        const QString path = sub->file();
        if (path.isEmpty()) return FavouriteLaunch::NotOpened;
        LC_LOG_INFO("Launching URL %s", qUtf8Printable(path));
        return context.workspace.openFile(path) ? FavouriteLaunch::Opened : FavouriteLaunch::NotOpened;
    }
    // Only the operator's favourites may sign on with the user's data.
    const bool signOn = favourite.sendUserData() && !favourite.isUserDefined();
    auto request = std::make_shared<PNURLService>(context.requests, KVFavouriteRequestName, KVFavoritesServiceID,
                                                  sub->url(), ImageRef{}, signOn);
    if (sub->useConnection()) {
        repairFavouriteConnectionName(favourite, profiles);
        request->setUseDefaultConnection(false);
        request->setSelectedConnectionIndex(int(profiles.names.indexOf(sub->connectionName())));
    } else {
        request->setUseDefaultConnection(true);
    }
    postServiceRequest(context.notifications, poster, std::move(request));
    return FavouriteLaunch::Requested;
}

}  // namespace pn
