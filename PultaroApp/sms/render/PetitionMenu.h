#pragma once
// What a petition of a message page shows: the small menu for a found e-mail
// address, phone number or web address (its heading, the value, is shown
// disabled above a separator), or, for a web address pressed, the address to
// open at once. Data only: the window shows it and runs the chosen action
// with the petition's value.

#include <QByteArrayView>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

#include "PultaroApp/sms/render/PetitionLink.h"

namespace pn::sms {

enum class PetitionAction {
    SendEmail,            // open "mailto:" with the address
    AddEmailToContacts,   // a new contact with the e-mail address
    NewMessageToNumber,   // a new message to the number
    AddNumberToContacts,  // a new contact with the number
    AssignToContact,      // store the value in an existing contact
    OpenAddress,          // open the web address
    AddToFavourites,      // make a favourite of the web address
};

struct PetitionMenuEntry {
    const char* titleKey;  // in the strings tables
    PetitionAction action;
    friend bool operator==(const PetitionMenuEntry& a, const PetitionMenuEntry& b) {
        return QByteArrayView(a.titleKey) == QByteArrayView(b.titleKey) && a.action == b.action;
    }
};

struct PetitionMenu {
    QString heading;  // the value; empty when there is no menu
    std::vector<PetitionMenuEntry> entries;
    std::optional<QUrl> openAtOnce;  // instead of a menu
};

PetitionMenu petitionMenu(const Petition& petition);

// The address as a URL the system may open: a valid web ("http", "https",
// "ftp", with a host) or "mailto:" address; nothing for anything else, which
// opens nothing.
std::optional<QUrl> openableAddress(const QString& address);

}  // namespace pn::sms
