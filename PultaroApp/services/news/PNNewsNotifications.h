#pragma once
// What the news window posts and the user defaults it shares with the
// hotspot database. The connection and favourite updates' names and keys
// are their receivers' (KVProfileManagerNotifications.h, KVProfileManager.h,
// KVFavouriteNotifications.h); the hotspot database receives this one.

#include <QString>

// A downloaded hotspot list is at the path of "PNRSSHotSpotsUpdateFile"
// (sender: the news controller).
inline const QString KVNewUpdateHotSpotsAvailableNotification = QStringLiteral("NewUpdateHotSpotsAvailable");

// User defaults.
inline const QString KVRSSHotSpotsUpdateFileKey = QStringLiteral("PNRSSHotSpotsUpdateFile");
// "YES" while the hotspot database loads a list; an update waits for it.
inline const QString KVRSSHotSpotsLoadingKey = QStringLiteral("PNRSSHotSpotsLoading");
