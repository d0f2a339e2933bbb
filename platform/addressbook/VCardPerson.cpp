/*
 * Turns vCard text into a Person and writes a Person back over an existing card, working on the
 * attributes of a libebook contact in between. Writing first reads the old card with the same code
 * that serves readers, and the difference decides whether names, organisation and KIND are
 * touched. Phones are matched by position and the e-mail by being the primary one, so reader and
 * writer have to pick the same lines. The attribute pointers passed around belong to the contact
 * and last only as long as it does.
 */
#include "platform/addressbook/VCardPerson.h"

#include <QStringList>
#include <memory>
#include <vector>

#include "platform/addressbook/LibebookSupport.h"

namespace platform {

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using ContactHandle = std::unique_ptr<EContact, ObjectUnref>;

const char kOrganisationKind[] = "org";
const char kIndividualKind[] = "individual";

bool hasName(EVCardAttribute* attribute, const char* name) {
    return g_ascii_strcasecmp(e_vcard_attribute_get_name(attribute), name) == 0;
}

// The attribute's types in upper case; a value may itself list several.
QStringList typesOf(EVCardAttribute* attribute) {
    QStringList types;
    // The list belongs to the attribute and is not freed here.
    for (GList* value = e_vcard_attribute_get_param(attribute, EVC_TYPE); value; value = value->next) {
        const QString listed = QString::fromUtf8(static_cast<const char*>(value->data));
        for (const QString& type : listed.split(u',', Qt::SkipEmptyParts)) types << type.trimmed().toUpper();
    }
    return types;
}

// CELL wins whatever stands beside it, while HOME has to be alone once VOICE and PREF are gone:
// HOME,VOICE is the home label, but HOME,FAX becomes "home,fax". No types at all give an empty
// label.
QString labelOfTypes(QStringList types) {
    types.removeAll(QStringLiteral("VOICE"));
    types.removeAll(QStringLiteral("PREF"));
    if (types.contains(QStringLiteral("CELL"))) return kMobilePhoneLabel;
    if (types == QStringList{QStringLiteral("HOME")}) return kHomePhoneLabel;
    return types.join(u',').toLower();
}

QStringList typesOfLabel(const QString& label) {
    if (label == kMobilePhoneLabel) return {QStringLiteral("CELL")};
    // VOICE is written for other readers of the card; labelOfTypes drops it again, so the label
    // survives the round trip.
    if (label == kHomePhoneLabel) return {QStringLiteral("HOME"), QStringLiteral("VOICE")};
    QStringList types;
    for (const QString& type : label.split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = type.trimmed().toUpper();
        if (!trimmed.isEmpty()) types << trimmed;
    }
    return types;
}

// The scan goes on past the first EMAIL because a later one marked PREF takes precedence. Null
// when the card has no EMAIL, which attributeValue reads as empty text.
EVCardAttribute* primaryEmail(EVCard* card) {
    EVCardAttribute* first = nullptr;
    for (GList* item = e_vcard_get_attributes(card); item; item = item->next) {
        auto* attribute = static_cast<EVCardAttribute*>(item->data);
        if (!hasName(attribute, EVC_EMAIL)) continue;
        if (typesOf(attribute).contains(QStringLiteral("PREF"))) return attribute;
        if (!first) first = attribute;
    }
    return first;
}

QString attributeValue(EVCardAttribute* attribute) {
    return attribute ? takeGlibText(e_vcard_attribute_get_value(attribute)).trimmed() : QString();
}

void writeAttribute(EVCard* card, const char* name, const QString& value, const QStringList& types = {}) {
    EVCardAttribute* attribute = e_vcard_attribute_new(nullptr, name);
    for (const QString& type : types)
        e_vcard_attribute_add_param_with_value(attribute, e_vcard_attribute_param_new(EVC_TYPE),
                                               type.toUtf8().constData());
    // The card takes over the attribute here, so it must not be freed.
    e_vcard_append_attribute_with_value(card, attribute, value.toUtf8().constData());
}

void setText(EContact* contact, EContactField field, const QString& text) {
    if (text.isEmpty()) {
        e_contact_set(contact, field, nullptr);
    } else {
        e_contact_set(contact, field, text.toUtf8().constData());
    }
}

// Falls back step by step so that FN is filled whenever the person has anything to show: with no
// names and no organisation, the e-mail serves, then the first phone. Trimming removes the joining
// blank when one name is missing.
QString shownName(const Person& person) {
    if (person.isOrganisation && !person.organisation.isEmpty()) return person.organisation;
    const QString name = (person.firstName + u' ' + person.lastName).trimmed();
    if (!name.isEmpty()) return name;
    if (!person.organisation.isEmpty()) return person.organisation;
    if (!person.email.isEmpty()) return person.email;
    return person.phones.empty() ? QString() : person.phones.front().value;
}

// The name the person is filed under in the desktop's book: "last, first"
// (a last name of several words stays whole), one of them alone, or the
// shown name.
QString filedName(const Person& person) {
    if (person.isOrganisation && !person.organisation.isEmpty()) return person.organisation;
    // Needs both names, so that no stray comma appears: "Ana" alone is filed as "Ana" through
    // shownName.
    if (!person.lastName.isEmpty() && !person.firstName.isEmpty())
        return person.lastName + QStringLiteral(", ") + person.firstName;
    return shownName(person);
}

void writeNames(EContact* contact, const Person& person) {
    // N is written first: setting FN fills a missing N from it, and given and
    // family name are the person's alone. Left to the service, the file-as
    // name would come from FN's last word ("Ávila, José" for "José Núñez
    // Ávila"): it is written too.
    auto* name = static_cast<EContactName*>(e_contact_get(contact, E_CONTACT_NAME));
    // Only given and family name are replaced below; a name read from the card keeps its other
    // parts, such as prefixes and suffixes.
    if (!name) name = e_contact_name_new();
    g_free(name->given);
    name->given = g_strdup(person.firstName.toUtf8().constData());
    g_free(name->family);
    name->family = g_strdup(person.lastName.toUtf8().constData());
    e_contact_set(contact, E_CONTACT_NAME, name);
    // The contact keeps its own copy of the name, so this one is released.
    e_contact_name_free(name);
    setText(contact, E_CONTACT_FULL_NAME, shownName(person));
    setText(contact, E_CONTACT_FILE_AS, filedName(person));
}

// The card's TEL lines that hold a number: the person's phones, in order.
std::vector<EVCardAttribute*> phoneAttributes(EVCard* card) {
    // Skips TEL lines without a number just as personFromVCard does. Both must use the same test,
    // or a position here would no longer mean the same phone as in the person's list. The pointers
    // are gathered up front, so writePhones can remove lines without disturbing a walk over the
    // card's list.
    std::vector<EVCardAttribute*> phones;
    for (GList* item = e_vcard_get_attributes(card); item; item = item->next) {
        auto* attribute = static_cast<EVCardAttribute*>(item->data);
        if (hasName(attribute, EVC_TEL) && !attributeValue(attribute).isEmpty()) phones.push_back(attribute);
    }
    return phones;
}

void addTypes(EVCardAttribute* attribute, const QStringList& types) {
    for (const QString& type : types)
        e_vcard_attribute_add_param_with_value(attribute, e_vcard_attribute_param_new(EVC_TYPE),
                                               type.toUtf8().constData());
}

// Phone by phone, position by position: a TEL line whose number and label
// stay is left as it is (other programs' types and parameters with it); a
// changed one is written anew in its place, as its parameters described the
// old phone; further phones are appended and the lines of removed ones
// dropped.
void writePhones(EVCard* card, const std::vector<LabelledValue>& phones) {
    // Blank entries go first, so that they neither take a position nor produce an empty TEL line.
    std::vector<LabelledValue> wanted;
    for (const LabelledValue& phone : phones) {
        if (!phone.value.trimmed().isEmpty()) wanted.push_back({phone.label, phone.value.trimmed()});
    }
    const std::vector<EVCardAttribute*> existing = phoneAttributes(card);
    // With lines A, B, C and wanted phones A, D, the line of A is left alone, B's is rewritten as
    // D and C's is removed. With lines A, B and only B wanted, A's line is rewritten as B and the
    // second one removed.
    for (std::size_t at = 0; at < existing.size(); ++at) {
        EVCardAttribute* attribute = existing[at];
        if (at >= wanted.size()) {
            e_vcard_remove_attribute(card, attribute);
            continue;
        }
        // The types are compared as labels, so a line with an extra PREF or VOICE still counts as
        // unchanged and keeps it.
        if (attributeValue(attribute) == wanted[at].value &&
            labelOfTypes(typesOf(attribute)) == wanted[at].label)
            continue;
        e_vcard_attribute_remove_params(attribute);
        addTypes(attribute, typesOfLabel(wanted[at].label));
        e_vcard_attribute_remove_values(attribute);
        e_vcard_attribute_add_value(attribute, wanted[at].value.toUtf8().constData());
    }
    // Runs only when more phones are wanted than the card had lines for.
    for (std::size_t at = existing.size(); at < wanted.size(); ++at)
        writeAttribute(card, EVC_TEL, wanted[at].value, typesOfLabel(wanted[at].label));
}

void writeEmail(EVCard* card, const QString& email) {
    EVCardAttribute* primary = primaryEmail(card);
    if (email.isEmpty()) {
        // Only the primary address goes; if the card has another, that one is primary at the next
        // reading.
        if (primary) e_vcard_remove_attribute(card, primary);
    } else if (primary) {
        // Only the value is exchanged, so the line keeps its types and its PREF mark, and with
        // them its place as the primary address.
        e_vcard_attribute_remove_values(primary);
        e_vcard_attribute_add_value(primary, email.toUtf8().constData());
    } else {
        writeAttribute(card, EVC_EMAIL, email, {QStringLiteral("WORK")});
    }
}

}  // namespace

Person personFromVCard(const QString& vcard) {
    Person person;
    ContactHandle contact(e_contact_new_from_vcard(vcard.toUtf8().constData()));
    if (!contact) return person;
    EVCard* card = E_VCARD(contact.get());
    // The text still belongs to the contact and is copied into the QString; a card without UID
    // gives an empty id.
    person.id =
        QString::fromUtf8(static_cast<const char*>(e_contact_get_const(contact.get(), E_CONTACT_UID)));
    // Unlike the const getter above, this returns a name the caller owns and has to free.
    if (auto* name = static_cast<EContactName*>(e_contact_get(contact.get(), E_CONTACT_NAME))) {
        person.firstName = QString::fromUtf8(name->given).trimmed();
        person.lastName = QString::fromUtf8(name->family).trimmed();
        e_contact_name_free(name);
    }
    person.organisation =
        QString::fromUtf8(static_cast<const char*>(e_contact_get_const(contact.get(), E_CONTACT_ORG)))
            .trimmed();
    // An existing KIND decides alone: a card with KIND:individual and nothing but an organisation
    // is not a company. The guess from the names is for cards without one.
    if (EVCardAttribute* kind = e_vcard_get_attribute(card, "KIND")) {
        person.isOrganisation =
            attributeValue(kind).compare(QLatin1String(kOrganisationKind), Qt::CaseInsensitive) == 0;
    } else {
        person.isOrganisation =
            person.firstName.isEmpty() && person.lastName.isEmpty() && !person.organisation.isEmpty();
    }
    for (GList* item = e_vcard_get_attributes(card); item; item = item->next) {
        auto* attribute = static_cast<EVCardAttribute*>(item->data);
        if (!hasName(attribute, EVC_TEL)) continue;
        const QString number = attributeValue(attribute);
        if (!number.isEmpty()) person.phones.push_back({labelOfTypes(typesOf(attribute)), number});
    }
    person.email = attributeValue(primaryEmail(card));
    return person;
}

QString vcardWithPerson(const QString& card, const Person& person) {
    ContactHandle contact(card.isEmpty() ? e_contact_new()
                                         : e_contact_new_from_vcard(card.toUtf8().constData()));
    // Text that yields no contact is treated like a new card, so there is always one to write to.
    if (!contact) contact.reset(e_contact_new());
    EVCard* vcard = E_VCARD(contact.get());
    // What other programs wrote (a shown name of their own, a phone's types
    // and parameters) stays unless the person changed it.
    const Person before = card.isEmpty() ? Person{} : personFromVCard(card);
    // An empty card counts as changed even for an empty person, so a new card always gets its
    // KIND. The comparison is exact while the values read are trimmed, so a name with outer blanks
    // counts as a change.
    const bool identityChanged =
        card.isEmpty() || before.firstName != person.firstName || before.lastName != person.lastName ||
        before.organisation != person.organisation || before.isOrganisation != person.isOrganisation;
    // These are written together because FN and the file-as name depend on the organisation and
    // the company flag as well as on the names. A change of phone or e-mail alone leaves FN as it
    // is.
    if (identityChanged) {
        writeNames(contact.get(), person);
        setText(contact.get(), E_CONTACT_ORG, person.organisation);
        // writeAttribute appends, so the former KIND has to go first or the card would carry two.
        e_vcard_remove_attributes(vcard, nullptr, "KIND");
        writeAttribute(vcard, "KIND",
                       QLatin1String(person.isOrganisation ? kOrganisationKind : kIndividualKind));
    }
    writePhones(vcard, person.phones);
    writeEmail(vcard, person.email.trimmed());
    return takeGlibText(e_vcard_to_string(vcard, EVC_FORMAT_VCARD_30));
}

}  // namespace platform
