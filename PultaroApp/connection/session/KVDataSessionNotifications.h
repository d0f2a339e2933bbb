#pragma once
// Names the data session posts on a connection and a disconnection (sender:
// the technology, "WWAN", "WI-FI" or "LAN"), each followed by the update of
// the available networks (sender: the session). The application delegate at
// quit and the WWAN controller at wake post the disconnection too.

#include <QString>

inline const QString PNNetworkControllerConnectedNotification =
    QStringLiteral("PNNetworkControllerConnectedNotification");
inline const QString PNNetworkControllerDisconnectedNotification =
    QStringLiteral("PNNetworkControllerDisconnectedNotification");
inline const QString PNUpdateAvailableNetworksNotification = QStringLiteral("PNUpdateAvailableNetworksNotification");
