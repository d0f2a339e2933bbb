#pragma once
// Names the SMS messaging posts, with the message controller as the sender
// unless said otherwise, no user info, on the main thread.

#include <QString>

// A received message was stored (whole, or joined from its parts).
inline const QString kPNSMSRecivedNotification = QStringLiteral("kPNSMSRecivedNotification");
// A whole message was sent: its last PDU was accepted.
inline const QString kPNSMSSentNotification = QStringLiteral("kPNSMSSentNotification");
// One SMS PDU the modem accepted; the expenses manager counts one SMS for each.
inline const QString SMSPDUSentNotification = QStringLiteral("SMSPDUSentNotification");
// The operator answered the own-number query: "billing_mobile_broadband_number" holds the number.
inline const QString kKOVAEndQueryingNumber = QStringLiteral("KOVAEndQueryingNumber");
// The SMS preferences pane changed the delivery-report choice; the sender is the pane.
inline const QString NotificationSMSPreferencesChanged = QStringLiteral("NotificationSMSPreferencesChanged");
