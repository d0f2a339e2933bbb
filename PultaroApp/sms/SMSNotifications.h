#pragma once
// Names the SMS messaging posts: one per SMS PDU the modem accepted, which the
// expenses manager counts.

#include <QString>

inline const QString SMSPDUSentNotification = QStringLiteral("SMSPDUSentNotification");
