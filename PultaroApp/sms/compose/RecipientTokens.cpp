/*
 * Recipients are turned into tokens (label, phone, contact id) from typed text, chosen contacts or
 * variant maps, and back into maps or a plain list of phones. A token keeps its phone as it was
 * written, apart from outer blanks in some paths; separators are removed only where numbers are
 * compared or listed by distinctRecipients. Completions are written in the "name <phone>" form
 * that tokenFromTypedText takes apart.
 */
#include "PultaroApp/sms/compose/RecipientTokens.h"

#include <QSet>

#include "PultaroApp/sms/store/PhoneDisplayNames.h"
#include "PultaroApp/sms/store/ReceivedMessage.h"
#include "logcore/LCLogMacros.h"

namespace pn::sms {

namespace {

// The maps are written and read with these same keys, so a change here affects both directions.
const QString kLabelKey = QStringLiteral("label");
const QString kPhoneKey = QStringLiteral("phone");
const QString kContactIdKey = QStringLiteral("contactId");

// Trimming removes the joining blank when either name is missing. With both missing the result is
// empty, which callers test for.
QString fullName(const platform::Person& person) {
    return (person.firstName + u' ' + person.lastName).trimmed();
}

}  // namespace

QVariantMap tokenAsVariant(const RecipientToken& token) {
    return {{kLabelKey, token.label}, {kPhoneKey, token.phone}, {kContactIdKey, token.contactId}};
}

QVariantList tokensAsVariants(const std::vector<RecipientToken>& tokens) {
    QVariantList recipients;
    for (const RecipientToken& token : tokens) recipients.append(tokenAsVariant(token));
    return recipients;
}

std::vector<RecipientToken> tokensFromVariants(const QVariantList& recipients) {
    std::vector<RecipientToken> tokens;
    for (const QVariant& recipient : recipients) {
        const QVariantMap map = recipient.toMap();
        const QString phone = map.value(kPhoneKey).toString();
        QString label = map.value(kLabelKey).toString();
        // An entry with only a label is kept, with an empty phone; only one with neither is
        // dropped.
        if (phone.isEmpty() && label.isEmpty()) continue;
        if (label.isEmpty()) label = phone;
        tokens.push_back({label, phone, map.value(kContactIdKey).toString()});
    }
    return tokens;
}

// "Ann <123>" gives label "Ann" and phone "123", and "<123>" uses the phone as the label too. Text
// without such brackets is taken whole as the phone, with its pretty form as the label.
std::optional<RecipientToken> tokenFromTypedText(const QString& text, const PhoneDisplayNames& names) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return std::nullopt;
    const qsizetype open = typed.lastIndexOf(u'<');
    const qsizetype close = typed.lastIndexOf(u'>');
    // The last brackets count, so a label may itself contain "<". A ">" that comes before the "<"
    // is no pair.
    if (open >= 0 && close > open) {
        const QString label = typed.left(open).trimmed();
        const QString phone = typed.mid(open + 1, close - open - 1).trimmed();
        return RecipientToken{label.isEmpty() ? phone : label, phone, {}};
    }
    return RecipientToken{names.prettyPhoneFor(typed).trimmed(), typed, {}};
}

QStringList completionsFor(const QString& substring, const platform::AddressBook* book) {
    const QString wanted = substring.trimmed();
    if (book == nullptr || wanted.isEmpty()) return {};
    QStringList completions;
    for (const platform::Person& person : book->search(wanted)) {
        // The book also matches numbers and addresses; only names complete.
        if (!person.firstName.contains(wanted, Qt::CaseInsensitive) &&
            !person.lastName.contains(wanted, Qt::CaseInsensitive))
            continue;
        for (const platform::LabelledValue& phone : person.phones) {
            if (phone.label != platform::kMobilePhoneLabel) continue;
            // The three values are filled in by one call, so a "%1" inside a name is not replaced
            // in turn.
            completions << QStringLiteral("%1 %2 <%3>").arg(person.firstName, person.lastName, phone.value);
        }
    }
    return completions;
}

// Keeps the order of the tokens and, among duplicates, the first one's spelling. Duplicates are
// found by the normalized form, but the phone returned is the one without separators.
QStringList distinctRecipients(const std::vector<RecipientToken>& tokens, const PhoneDisplayNames& names) {
    QStringList phones;
    QSet<QString> seen;
    for (const RecipientToken& token : tokens) {
        // Book numbers are often written with blanks, brackets, dashes or
        // dots, which no PDU carries.
        const QString phone = phoneWithoutSeparators(token.phone);
        if (phone.isEmpty()) continue;
        const QString form = names.normalizedPhone(phone);
        if (seen.contains(form)) {
            LC_LOG_INFO("Duplicated phone discarding...");
            continue;
        }
        seen.insert(form);
        phones << phone;
    }
    return phones;
}

// A contact gives one token for each chosen phone, all with the same label and id, and none when
// no phone was chosen.
std::vector<RecipientToken> tokensForContacts(const std::vector<ChosenContact>& contacts,
                                              const QString& noName) {
    std::vector<RecipientToken> tokens;
    for (const ChosenContact& contact : contacts) {
        const QString name = fullName(contact.person);
        for (const QString& phone : contact.phones)
            tokens.push_back({name.isEmpty() ? noName : name, phone.trimmed(), contact.person.id});
    }
    return tokens;
}

ChosenContact withMobileNumbers(const platform::Person& person) {
    ChosenContact chosen{person, {}};
    for (const platform::LabelledValue& phone : person.phones) {
        if (phone.label == platform::kMobilePhoneLabel) chosen.phones << phone.value;
    }
    return chosen;
}

// Tokens are matched to the changed people by mobile number, not by contact id, and only the label
// changes. If two people share a number, the later one's name stays.
bool relabelTokens(std::vector<RecipientToken>& tokens, const std::vector<platform::Person>& changedPeople) {
    bool relabelled = false;
    for (const platform::Person& person : changedPeople) {
        const QString name = fullName(person);
        if (name.isEmpty()) continue;
        for (const QString& mobile : withMobileNumbers(person).phones) {
            const QString number = phoneWithoutSeparators(mobile);
            for (RecipientToken& token : tokens) {
                // Skipping labels that are already right makes the result true only when a label
                // was really rewritten.
                if (phoneWithoutSeparators(token.phone) != number || token.label == name) continue;
                token.label = name;
                relabelled = true;
            }
        }
    }
    return relabelled;
}

}  // namespace pn::sms
