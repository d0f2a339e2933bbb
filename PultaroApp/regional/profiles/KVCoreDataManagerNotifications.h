#pragma once
// Names the object-store manager posts (sender: the manager) before and after
// it builds the main store, and on every request of the expenses store.

#include <QString>

inline const QString KVCoreDataManangerWillConfigureNotification =
    QStringLiteral("KVCoreDataManangerWillConfigureNotification");
inline const QString KVCoreDataManangerDidConfigureNotification =
    QStringLiteral("KVCoreDataManangerDidConfigureNotification");
inline const QString KVCoreDataManangerWillConfigureNotificationExpenses =
    QStringLiteral("KVCoreDataManangerWillConfigureNotificationExpenses");
