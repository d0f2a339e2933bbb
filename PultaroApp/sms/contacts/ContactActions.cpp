#include "PultaroApp/sms/contacts/ContactActions.h"

#include <QStringList>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/sms/contacts/PNContact.h"

namespace pn::sms {

QUrl mailtoPeople(const std::vector<platform::Person>& people) {
    QStringList addresses;
    for (const platform::Person& person : people) {
        const QString address = PNContact(person).email().trimmed();
        if (!address.isEmpty()) addresses << address;
    }
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // As a path the addresses are escaped where needed, so an address can add no header to the message.
    url.setPath(addresses.join(u','));
    return url;
}

RemovalQuestion removalQuestion(const std::vector<platform::Person>& people,
                                const std::function<QString(const QString&)>& localize) {
    RemovalQuestion question{localize(QStringLiteral("warnning.remove.contact.title")), {}};
    if (people.size() == 1) {
        const PNContact contact(people.front());
        QStringList names{contact.firstName(), contact.lastName()};
        // Someone without a name is named by what the table shows of them.
        if (contact.fullName().trimmed().isEmpty())
            names = {contact.mobilePhone().isEmpty() ? contact.email() : contact.mobilePhone(), QString()};
        question.message =
            pn::fillLocalizedFormat(localize(QStringLiteral("warnning.remove.contact.msg")), names);
    } else {
        question.message = localize(QStringLiteral("warnning.remove.contacts.msg"));
    }
    return question;
}

}  // namespace pn::sms
