#pragma once
// Makes the favourites service with its window and settings view: what the
// application's service factory calls. A web address found in a message
// ("CreateNewFavourite") opens the Services pane on the favourites and a new
// favourite of it there.

#include <QString>
#include <functional>
#include <memory>

#include "PultaroApp/services/KVServiceBase.h"

class KVFavouriteManager;
class KVProfileManager;
class KVRegionalQueries;
struct LaunchRequestContext;

namespace platform {
class NotificationCenter;
class Workspace;
}  // namespace platform

namespace pn::favourites {

struct FavoritesServiceParts {
    ServiceContext service;
    KVFavouriteManager& favourites;
    KVProfileManager* profiles;  // null: favourites connect with the default profile only
    const KVRegionalQueries& regional;
    platform::NotificationCenter& notifications;
    platform::Workspace& workspace;
    // What web favourites' launch requests need; null: they are not launched.
    LaunchRequestContext* launchRequests = nullptr;
    // The preferences window on the Services pane with that service's settings.
    std::function<void(const QString& uid)> showServiceSettings;
    QString resourcesFolder;  // where the help folder is
};

std::shared_ptr<KVService> makeFavoritesService(FavoritesServiceParts parts, bool installedByDefault);

}  // namespace pn::favourites
