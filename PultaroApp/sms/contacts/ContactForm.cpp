/*
 * Converts between a person and the editor's four cells, with PNContact deciding which field of
 * the person each cell reads or writes.
 */
#include "PultaroApp/sms/contacts/ContactForm.h"

#include "PultaroApp/sms/contacts/PNContact.h"

namespace pn::sms {

ContactForm contactFormOf(const platform::Person& person) {
    const PNContact contact(person);
    return {contact.firstName(), contact.lastName(), contact.mobilePhone(), contact.email()};
}

ContactForm contactFormWithFoundValue(const QString& value, FoundValueKind kind) {
    ContactForm form;
    (kind == FoundValueKind::Number ? form.mobilePhone : form.email) = value;
    return form;
}

bool contactFormCanBeAccepted(const ContactForm& form) {
    return !form.firstName.trimmed().isEmpty() && !form.mobilePhone.trimmed().isEmpty();
}

// Works on the person passed in, so whatever the four cells don't cover is kept. An emptied last
// name or e-mail cell overwrites the old value.
platform::Person personWithContactForm(platform::Person person, const ContactForm& form) {
    PNContact contact(std::move(person));
    contact.setFirstName(form.firstName.trimmed());
    contact.setLastName(form.lastName.trimmed());
    contact.setMobilePhone(form.mobilePhone.trimmed());
    contact.setEmail(form.email.trimmed());
    return contact.person();
}

}  // namespace pn::sms
