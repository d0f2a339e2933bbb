#pragma once
// Names the services post: a service was chosen (user info "service": the
// ShellServicePtr), which the application delegate starts.

#include <QString>

inline const QString kPNServiceClickedNotification = QStringLiteral("PNServiceClickedNotification");

// A connection profile was deleted: user info kPNDeletedConnectionSettingsIndexKey
// holds its index in the profile list. Launch requests waiting to connect
// follow it.
inline const QString kPNConnectionSettingsRemovedNotification =
    QStringLiteral("PNConnectionSettingsRemovedNotification");
inline const QString kPNDeletedConnectionSettingsIndexKey = QStringLiteral("PNDeletedConnectionSettingsIndexKey");
