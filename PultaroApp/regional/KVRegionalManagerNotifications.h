#pragma once
// Names of the regional start-up. The regional manager posts the first once
// its start-up is done (sender: the manager); the second is the application's
// start, which the regional manager and the object-store manager observe.

#include <QString>

inline const QString KVRegionalConfigurationAvailableNotification =
    QStringLiteral("KVRegionalConfigurationAvailableNotification");
inline const QString KVApplicationWillFinishLaunchingNotification =
    QStringLiteral("NSApplicationWillFinishLaunchingNotification");
