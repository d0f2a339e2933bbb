#pragma once
// Names the SMS window posts, with the window as the sender, no user info,
// on the main thread.

#include <QString>

// The user deleted messages from a mailbox.
inline const QString kSMSDeletedNotification = QStringLiteral("SMSDeleted");
