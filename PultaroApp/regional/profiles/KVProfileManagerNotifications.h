#pragma once
// Names the profile manager posts (sender: the manager): the profiles were
// (re)loaded, the default profile changed (the network manager posts that one
// too), and new connection updates are available.

#include <QString>

inline const QString KVProfilesDidLoadNotification = QStringLiteral("ProfilesDidLoad");
inline const QString KVProfilesDefaultChanged = QStringLiteral("ProfilesDefaultChanged");
inline const QString KVNewUpdateConnectionsAvailable = QStringLiteral("NewUpdateConnectionsAvailable");
