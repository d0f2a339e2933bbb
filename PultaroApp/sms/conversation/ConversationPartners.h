#pragma once
// The conversation partners of the stored messages and the messages of each:
// the numbers of one line, however they are written ("+52 1 55…", "+52 55…",
// "55…"; "+54 9 11…", "11…"), are one partner, named from the address book.

#include <QString>
#include <vector>

#include "PultaroApp/sms/conversation/PNSMSContact.h"
#include "PultaroApp/sms/store/PNShortMessage.h"

namespace platform {
class AddressBook;
}

namespace pn::sms {

class ShortMessageStore;

class ConversationPartners {
  public:
    // `book` may be null (partners are then named by their numbers);
    // `countryCode` is the zone's, with or without its "+".
    ConversationPartners(const platform::AddressBook* book, QString countryCode);

    // The number's national digits (SamePhone.h), as senders are named:
    // without separators, the zone's country code, the mobile digit after it
    // or a national prefix.
    QString normalizePhone(const QString& number) const;

    // The partner of a number (its only stored number); a sender named by
    // letters has no normalised number: nothing can be sent to it.
    PNSMSContact contactByPhone(const QString& number) const;

    // One partner a normalised number of the messages exchanged (drafts,
    // failed messages and fragments make none), ordered by that number; of
    // numbers that normalise alike, the one the store lists last names the partner;
    // each sender named by letters, and each that gave a name (an
    // alphanumeric sender, even one spelling a number), is a partner of its
    // own, with no number.
    std::vector<PNSMSContact> allPartners(const ShortMessageStore& store) const;

    // For each partner, whether any of its received messages is unread (one
    // query, however many partners).
    std::vector<bool> unreadFlags(const std::vector<PNSMSContact>& partners, const ShortMessageStore& store) const;

    // The partner's received, queued, sending and sent messages (only the unread
    // received ones when asked), oldest first: those of its stored numbers
    // and of its number with or without the country code.
    std::vector<PNShortMessage> messagesOf(const PNSMSContact& partner, const ShortMessageStore& store,
                                           bool unreadOnly = false) const;

    // The number an answer goes to: the partner's number as their latest
    // received message came (with its country code when it came with one),
    // else the latest number written to them. The normalised number only
    // groups: sent to, it would lose a country code, or a mobile prefix that
    // follows one. Empty for a sender named by letters.
    QString answerPhone(const PNSMSContact& partner, const ShortMessageStore& store) const;

  private:
    QString namesOfPeopleWithMobile(const QString& number) const;

    const platform::AddressBook* book_;
    QString countryCode_;
};

}  // namespace pn::sms
