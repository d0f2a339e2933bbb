#pragma once
// Names of the hotspot database's notifications and user defaults (sender:
// the manager, except the update's, which the update downloads post).

#include <QString>

// A downloaded hotspot list is at the path of "PNRSSHotSpotsUpdateFile".
inline const QString KVNewUpdateHotSpotsAvailableNotification = QStringLiteral("NewUpdateHotSpotsAvailable");
// A load begins: readers let go of what they showed, the answers are empty.
inline const QString KVFreeCoreDataObjectsNotification = QStringLiteral("KOVAFreeCoreDataObjects");
// The load has ended: readers may read again.
inline const QString KVBindControlsNotification = QStringLiteral("KOVABindControls");

// User defaults, all texts.
inline const QString KVRSSHotSpotsLoadingKey = QStringLiteral("PNRSSHotSpotsLoading");      // "YES" / "NO"
inline const QString KVRSSDidHotSpotsLoadKey = QStringLiteral("PNRSSDidHotSpotsLoad");      // "false" forces a reload
inline const QString KVRSSDidHotSpotsUpdateKey = QStringLiteral("PNRSSDidHotSpotsUpdate");  // "true": the update file
inline const QString KVRSSHotSpotsUpdateFileKey = QStringLiteral("PNRSSHotSpotsUpdateFile");
inline const QString KVDateHotSpotsKey = QStringLiteral("dateHotSpots");  // "dd/mm/yyyy" of the list taken
