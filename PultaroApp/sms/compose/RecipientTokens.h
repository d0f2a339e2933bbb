#pragma once
// The recipients of a message being written, one token each: what the token
// field shows and what a draft keeps. A token is made from typed text or
// from a person of the address book; sending folds tokens whose numbers are
// the same under the regional phone rules.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "platform/addressbook/AddressBook.h"

namespace pn::sms {

class PhoneDisplayNames;

struct RecipientToken {
    QString label;      // what the field shows
    QString phone;      // the number as typed or taken from the book
    QString contactId;  // the person it was taken from; empty when typed
    friend bool operator==(const RecipientToken&, const RecipientToken&) = default;
};

// A draft's recipients: maps with "label", "phone" and "contactId".
QVariantMap tokenAsVariant(const RecipientToken& token);
QVariantList tokensAsVariants(const std::vector<RecipientToken>& tokens);
std::vector<RecipientToken> tokensFromVariants(const QVariantList& recipients);

// Typed text, trimmed: "Name <number>" (the last "<" and the last ">") gives
// the label Name and that number; anything else is the number itself,
// labelled with its display name. Empty text gives no token.
std::optional<RecipientToken> tokenFromTypedText(const QString& text, const PhoneDisplayNames& names);

// The completions offered for the text being typed: for every person whose
// first or last name contains it (ignoring case), one "first last <number>"
// per mobile number. None for blank text or without a book.
QStringList completionsFor(const QString& substring, const platform::AddressBook* book);

// The numbers to send to (without blanks or the separators "( ) - . /"), in the tokens' order: tokens
// without a number are left out, and so is a number whose regional form was
// already taken.
QStringList distinctRecipients(const std::vector<RecipientToken>& tokens, const PhoneDisplayNames& names);

// People chosen in the contact picker (or handed over by the contacts), each
// with the numbers chosen among theirs.
struct ChosenContact {
    platform::Person person;
    QStringList phones;
};

// One token per chosen number: labelled "first last" (or `noName` when the
// person has neither), the number trimmed, the person's id.
std::vector<RecipientToken> tokensForContacts(const std::vector<ChosenContact>& contacts,
                                              const QString& noName);

// The person with each of their mobile numbers chosen.
ChosenContact withMobileNumbers(const platform::Person& person);

// The people changed in the book: a token whose number is one of their
// mobile numbers takes their "first last" as label. True when a label changed.
bool relabelTokens(std::vector<RecipientToken>& tokens, const std::vector<platform::Person>& changedPeople);

}  // namespace pn::sms
