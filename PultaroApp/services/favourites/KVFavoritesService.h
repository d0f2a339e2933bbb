#pragma once
// The dock's favourites entry: the service "favorites". A press shows the
// favourites window; its settings view (the same list in the Services pane)
// is made once, on first request. Both are widgets the interface makes; this
// side sees them through callbacks and as a QObject.
//
// launchFavourite() is what the window does with the chosen favourite: a web
// favourite becomes a launch request that the delegate runs (connecting
// first, with the favourite's own profile when it asks for one; it signs on
// with the user's data only for an operator favourite that asks to); a file
// favourite is opened at once, with no request and no connection. Either is
// refused when its file or address fails the favourites' target check.
//
// Main thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "PultaroApp/services/KVServiceBase.h"

class KVFavourite;
struct LaunchRequestContext;

namespace platform {
class NotificationCenter;
class Workspace;
}  // namespace platform

inline const QString KVFavoritesServiceID = QStringLiteral("favorites");
// The name the delegate's connection questions know a favourite's request by.
inline const QString KVFavouriteRequestName = QStringLiteral("favourite");

class KVFavoritesService final : public KVServiceBase {
  public:
    struct Services {
        // Brings the favourites window to the front.
        std::function<void()> showWindow;
        // Makes the favourites settings view, with no parent.
        std::function<QObject*()> makePreferencesController;
    };

    KVFavoritesService(ServiceContext context, Services services, bool installedByDefault);

    void run() override;
    QObject* preferencesController() override;

  private:
    Services services_;
    QPointer<QObject> preferences_;
};

namespace pn {

// The connection profiles as a launch needs them: their names in the
// profile manager's order (the launch request's connection index counts in
// it) and the default profile's name.
struct FavouriteLaunchProfiles {
    QStringList names;
    QString defaultName;
};

struct FavouriteLaunchContext {
    LaunchRequestContext& requests;
    platform::NotificationCenter& notifications;
    platform::Workspace& workspace;
};

enum class FavouriteLaunch {
    Requested,  // a launch request was posted
    Opened,     // the file was handed to the desktop
    NotOpened,  // the file could not be opened
    Refused,    // its file or address is not one a favourite may open
    Nothing,    // no launch data
};

// A connection name that names no profile is replaced, in the favourite
// itself, by the default profile's name; true when it was.
bool repairFavouriteConnectionName(KVFavourite& favourite, const FavouriteLaunchProfiles& profiles);

// Launches the favourite (see above); `poster` is the request's sender.
FavouriteLaunch launchFavourite(KVFavourite& favourite, const FavouriteLaunchProfiles& profiles,
                                const FavouriteLaunchContext& context, const QVariant& poster = {});

}  // namespace pn
