#pragma once
// Names the SMS messaging posts, with the message controller as the sender
// unless said otherwise, no user info unless said, on the main thread.

#include <QString>

// A received message was stored (whole, or joined from its parts).
inline const QString kPNSMSRecivedNotification = QStringLiteral("kPNSMSRecivedNotification");
// A whole message was sent: its last PDU was accepted.
inline const QString kPNSMSSentNotification = QStringLiteral("kPNSMSSentNotification");
// One SMS PDU the modem accepted; the expenses manager counts one SMS for each.
inline const QString SMSPDUSentNotification = QStringLiteral("SMSPDUSentNotification");
// The operator answered the own-number query. User info: kOwnNumberAcceptedKey, true when the answer was a
// number of the zone and "billing_mobile_broadband_number" now holds it (otherwise nothing was stored).
inline const QString kKOVAEndQueryingNumber = QStringLiteral("KOVAEndQueryingNumber");
inline const QString kOwnNumberAcceptedKey = QStringLiteral("KOVAOwnNumberAccepted");
// The SMS preferences pane changed the delivery-report choice; the sender is the pane.
inline const QString NotificationSMSPreferencesChanged = QStringLiteral("NotificationSMSPreferencesChanged");
