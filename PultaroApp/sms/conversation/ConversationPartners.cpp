#include "PultaroApp/sms/conversation/ConversationPartners.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <map>
#include <utility>

#include "PultaroApp/foundation/strings/PhoneNumbers.h"
#include "PultaroApp/sms/store/ReceivedMessage.h"
#include "PultaroApp/sms/store/SamePhone.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "platform/addressbook/AddressBook.h"

namespace pn::sms {

ConversationPartners::ConversationPartners(const platform::AddressBook* book, QString countryCode)
    : book_(book), countryCode_(std::move(countryCode)) {}

QString ConversationPartners::normalizePhone(const QString& number) const {
    // The rule that names senders: one line however it is written.
    return nationalDigits(number, countryCode_);
}

QString ConversationPartners::namesOfPeopleWithMobile(const QString& number) const {
    if (book_ == nullptr) return {};
    // Every phone of a person, written however the book keeps it.
    QStringList names;
    for (const platform::Person& person : book_->people()) {
        // A person without a name adds none: the partner is never shown blank.
        const QString name = (person.firstName + u' ' + person.lastName).trimmed();
        if (!name.isEmpty() && hasPhone(person, number, countryCode_)) names << name;
    }
    return names.join(u'/');
}

PNSMSContact ConversationPartners::contactByPhone(const QString& number) const {
    if (!isAnswerableNumber(number)) return {QString(), number, {number}};
    const QString names = namesOfPeopleWithMobile(number);
    return {normalizePhone(number), names.isEmpty() ? number : names, {number}};
}

std::vector<bool> ConversationPartners::unreadFlags(const std::vector<PNSMSContact>& partners,
                                                    const ShortMessageStore& store) const {
    // One query for the whole list: the numbers with unread messages, each
    // matched to its partner the way the partners were grouped.
    QSet<QString> unreadNumbers;
    QSet<QString> unreadNames;
    for (const QString& phone : store.unreadPhones()) {
        const PNSMSContact partner = contactByPhone(phone);
        if (partner.normalizedPhone.isEmpty())
            unreadNames.insert(phone);
        else
            unreadNumbers.insert(partner.normalizedPhone);
    }
    for (const QString& name : store.unreadPhones(ShortMessageStore::Party::Name)) unreadNames.insert(name);
    std::vector<bool> flags;
    flags.reserve(partners.size());
    for (const PNSMSContact& partner : partners) {
        flags.push_back(partner.normalizedPhone.isEmpty()
                            ? std::any_of(partner.phones.begin(), partner.phones.end(),
                                          [&](const QString& phone) { return unreadNames.contains(phone); })
                            : unreadNumbers.contains(partner.normalizedPhone));
    }
    return flags;
}

std::vector<PNSMSContact> ConversationPartners::allPartners(const ShortMessageStore& store) const {
    // Senders that gave a name (or are written with letters) have no
    // number: each is a partner of its own, after its stored name, apart
    // from the number the name may spell.
    std::map<std::pair<QString, QString>, PNSMSContact> byNumber;
    auto add = [&byNumber](PNSMSContact partner) {
        std::pair<QString, QString> key{
            partner.normalizedPhone, partner.normalizedPhone.isEmpty() ? partner.phones.first() : QString()};
        const auto known = byNumber.find(key);
        if (known != byNumber.end()) partner.phones = known->second.phones + partner.phones;
        byNumber.insert_or_assign(std::move(key), std::move(partner));
    };
    for (const QString& phone : store.conversationPhones()) add(contactByPhone(phone));
    for (const QString& name : store.conversationPhones(ShortMessageStore::Party::Name))
        add(PNSMSContact{QString(), name, {name}, true});
    std::vector<PNSMSContact> partners;
    partners.reserve(byNumber.size());
    for (auto& [key, partner] : byNumber) partners.push_back(std::move(partner));
    return partners;
}

std::vector<PNShortMessage> ConversationPartners::messagesOf(const PNSMSContact& partner,
                                                             const ShortMessageStore& store,
                                                             bool unreadOnly) const {
    // The numbers seen when the partners were listed (a sender named by
    // letters among them) and every way the number may be stored: exact
    // values, so that no number that merely contains this one (another
    // country's, a longer one) joins in.
    QStringList candidates = partner.phones;
    const bool named = partner.normalizedPhone.isEmpty();
    if (!named) candidates += phoneVariationsWithCountryCode(partner.normalizedPhone, countryCode_);
    candidates.removeDuplicates();
    // A name that spells a number ("333") is not that number's partner, nor the number the name's.
    std::vector<PNShortMessage> messages = store.conversationMessages(candidates, unreadOnly);
    std::erase_if(messages,
                  [named](const PNShortMessage& message) { return hasAnswerableParty(message) == named; });
    return messages;
}

QString ConversationPartners::answerPhone(const PNSMSContact& partner, const ShortMessageStore& store) const {
    if (partner.normalizedPhone.isEmpty()) return {};
    const std::vector<PNShortMessage> messages = messagesOf(partner, store);
    const auto lastReceived = std::find_if(messages.rbegin(), messages.rend(), [](const PNShortMessage& message) {
        return message.status == MessageStatus::Received && !message.phone.trimmed().isEmpty();
    });
    if (lastReceived != messages.rend()) return lastReceived->phone;
    for (auto message = messages.rbegin(); message != messages.rend(); ++message) {
        if (!message->phone.trimmed().isEmpty()) return message->phone;
    }
    return partner.phones.isEmpty() ? partner.normalizedPhone : partner.phones.last();
}

}  // namespace pn::sms
