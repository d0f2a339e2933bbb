#pragma once
// The name under which a number is shown: the first person of the address
// book with a name and a phone that is that number, else the number itself. Numbers are
// compared on their national digits (the zone's country code and prefixes
// left out, see SamePhone.h) and in the regional form (the regional
// "phone-number" pattern and format), so "5512345678" finds a person saved
// as "+52 1 55 1234 5678" or "(55) 1234-5678".

#include <QRegularExpression>
#include <QString>
#include <functional>
#include <optional>

#include "PultaroApp/sms/store/PNShortMessage.h"
#include "platform/addressbook/AddressBook.h"

namespace pn::sms {

class PhoneDisplayNames {
  public:
    // `book` may be null (no names then); a pattern that does not compile is
    // taken as no pattern; `countryCode` is the zone's (with or without its
    // "+"), empty when unknown.
    PhoneDisplayNames(const platform::AddressBook* book, const std::optional<QString>& pattern,
                      const std::optional<QString>& format, QString countryCode = {});

    // The number in the regional form when the pattern matches it: the
    // format's "%@" filled with the match without what its groups captured
    // (the optional country code). Otherwise the number as it is. Blanks
    // and the separators "( ) - . /" never count.
    QString normalizedPhone(const QString& number) const;

    // The first matching person's "first last", else the number (people
    // without a name are passed over).
    QString prettyPhoneFor(const QString& number) const;
    // A draft: its recipients' names, each once, joined with ","; a sender
    // that gave a name: that name; any other message: the name of its number.
    QString prettyPhone(const PNShortMessage& message) const;

  private:
    const platform::AddressBook* book_;
    QRegularExpression pattern_;
    bool hasPattern_ = false;
    QString format_;
    QString countryCode_;
};

// A name a sender gave, in the strings' "sms.named.sender" format, so that a
// name spelling a number ("333") is not taken for that number. The mark is
// longer than any name a sender can give (eleven characters): no name can
// hold it.
QString namedSenderText(const QString& name, const std::function<QString(const QString&)>& localize);

// The other party of a message as the lists and the new-message toast show
// it: `displayName` (prettyPhone, or the number as stored), marked when the
// sender gave a name; a received message whose sender could not be read is
// from "sms.unknown.sender", never from a blank.
QString shownParty(const PNShortMessage& message, const QString& displayName,
                   const std::function<QString(const QString&)>& localize);

}  // namespace pn::sms
