#pragma once
// Names the menus of a message page post, with the found value (an e-mail
// address, a phone number or a web address) as the sender, no user info, on
// the main thread.

#include <QString>

// Make a new address-book person with the e-mail address.
inline const QString kAddContactFromSMSEmailNotification = QStringLiteral("addContactFromSMSEmail");
// Make a new address-book person with the mobile number.
inline const QString kAddContactFromSMSNumberNotification = QStringLiteral("addContactFromSMSNumber");
// Make a favourite of the web address.
inline const QString kCreateNewFavouriteNotification = QStringLiteral("CreateNewFavourite");
