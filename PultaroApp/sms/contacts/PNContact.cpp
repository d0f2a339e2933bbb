/*
 * Maps flat name and phone properties onto a person's fields, with company cards using the
 * organisation as first name.
 */
#include "PultaroApp/sms/contacts/PNContact.h"

namespace pn::sms {

QString PNContact::firstName() const {
    return person_.isOrganisation ? person_.organisation : person_.firstName;
}

void PNContact::setFirstName(const QString& name) {
    (person_.isOrganisation ? person_.organisation : person_.firstName) = name;
}

QString PNContact::fullName() const {
    const QString first = firstName();
    // With either part missing no blank is added: "Ana" and "" give "Ana".
    if (first.isEmpty() || person_.lastName.isEmpty()) return first + person_.lastName;
    return first + u' ' + person_.lastName;
}

// Further phones with the same label stay untouched.
void PNContact::setFirstPhone(const QString& label, const QString& number) {
    for (platform::LabelledValue& phone : person_.phones) {
        if (phone.label == label) {
            phone.value = number;
            return;
        }
    }
    person_.phones.push_back({label, number});
}

}  // namespace pn::sms
