#pragma once
// What the contacts window's toolbar does with the selected people, as
// values: the mail address it opens and the question asked before removing.

#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

#include "platform/addressbook/AddressBook.h"

namespace pn::sms {

// "mailto:" with the e-mail addresses of the people, comma-separated; people
// without one are left out, and "mailto:" alone opens an empty message.
QUrl mailtoPeople(const std::vector<platform::Person>& people);

struct RemovalQuestion {
    QString title;
    QString message;
};

// The question before removing people: one person is named (by the mobile
// phone, else the e-mail, when without a name), several get the plural message.
RemovalQuestion removalQuestion(const std::vector<platform::Person>& people,
                                const std::function<QString(const QString&)>& localize);

}  // namespace pn::sms
