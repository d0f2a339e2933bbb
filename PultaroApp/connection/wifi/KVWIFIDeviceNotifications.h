#pragma once
// Names the Wi-Fi device posts, with the device as sender: its network
// changed, and (for the usage statistics) a connection succeeded.

#include <QString>

inline const QString KVSSIDChangedNotification = QStringLiteral("KVSSIDChangedNotification");
inline const QString KVSSIDChangedNotificationStatistics = QStringLiteral("KVSSIDChangedNotificationStatistics");
