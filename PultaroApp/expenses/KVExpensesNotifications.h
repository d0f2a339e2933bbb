#pragma once
// Names the accounting posts: the expenses manager, its session feed and usage
// alerts, the expenses window and its alerts pane (sender: the poster). The
// billing day, the expenses window request and the general alerts change come
// from the preferences panes.

#include <QString>

inline const QString NotificationSMSModified = QStringLiteral("NotificationSMSModified");
inline const QString ShowWarningTrafficExceeded = QStringLiteral("ShowWarningTrafficExceeded");
inline const QString ShowExpensesTrafficWindow = QStringLiteral("ShowExpensesTrafficWindow");
inline const QString BillingDayModifiedNotification = QStringLiteral("BillingDayModified");
inline const QString OptimizationTrafficAlertChanged = QStringLiteral("OptimizationTrafficAlertChanged");
inline const QString KVHistoryDidResetNotification = QStringLiteral("KVHistoryDidResetNotification");
inline const QString kNotificationAlertsModified = QStringLiteral("NotificationAlertsModified");
inline const QString kAlertsModified = QStringLiteral("AlertsModified");
inline const QString kAlertsModifiedFromGeneral = QStringLiteral("AlertsModifiedFromGeneral");
