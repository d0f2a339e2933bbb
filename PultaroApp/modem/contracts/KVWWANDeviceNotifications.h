#pragma once
// Names the modem device posts on the notification centre, with the device as
// sender. The traffic alert is also posted by the expenses manager, the
// expenses window and the application delegate; it lives here, with the
// lowest of its posters, so that none of them includes upwards.

#include <QString>

inline const QString kPNDeviceRegistered = QStringLiteral("PNDeviceRegistered");
inline const QString kTurningOffDevice = QStringLiteral("TurningOffDevice");
inline const QString kNotificationTrafficAlertChanged = QStringLiteral("NotificationTrafficAlertChanged");
