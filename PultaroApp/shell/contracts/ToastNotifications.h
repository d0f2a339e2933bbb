#pragma once
// The name of a toast request (ToastRequests.h), which any area queues on the
// notification centre for the shell's toast centre.

#include <QString>

inline const QString kPNVislNotification = QStringLiteral("PNVislNotification");
