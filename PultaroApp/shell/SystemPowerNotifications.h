#pragma once
// The system going to sleep and waking up, as the application hears of it
// (posted on the default notification centre from the system's power
// events). The WWAN controller disconnects and hibernates the modem on the
// first and wakes it on the second.

#include <QString>

inline const QString kWorkspaceWillSleepNotification = QStringLiteral("NSWorkspaceWillSleepNotification");
inline const QString kWorkspaceDidWakeNotification = QStringLiteral("NSWorkspaceDidWakeNotification");
