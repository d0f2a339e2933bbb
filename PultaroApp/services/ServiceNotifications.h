#pragma once
// Names the services post: a service was chosen (user info "service": the
// ShellServicePtr), which the application delegate starts.

#include <QString>

inline const QString kPNServiceClickedNotification = QStringLiteral("PNServiceClickedNotification");
