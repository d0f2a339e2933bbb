#pragma once
// Names the network manager posts (sender: the manager, except
// "NetworkPrimaryDeviceChanged", whose sender is the new primary device or
// nothing).

#include <QString>

inline const QString KVConnectionCanceledByUserNotification = QStringLiteral("KVConnectionCanceledByUserNotification");
inline const QString KVNextTryConnectionProcess = QStringLiteral("KVNextTryConnectionProcess");
inline const QString KVShowNoDevicePanel = QStringLiteral("KVShowNoDevicePanel");
inline const QString kKOVANetworkingEvent = QStringLiteral("KOVANetworkingEvent");
inline const QString KVNetworkPrimaryDeviceChanged = QStringLiteral("NetworkPrimaryDeviceChanged");
