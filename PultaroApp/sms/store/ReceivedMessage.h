#pragma once
// What a received PDU becomes when stored: pure functions, so the rules are
// tested without a store.

#include <QDateTime>
#include <QString>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/sms/codec/DecodedPdu.h"
#include "PultaroApp/sms/store/PNShortMessage.h"

namespace pn::sms {

// The number without any blank (spaces, tabs, no-break spaces).
QString phoneWithoutBlanks(const QString& phone);

// The number without the separators address books write it with: blanks and
// "( ) - . /". Letters and any other character stay, so that a word typed
// as a number is still refused.
QString phoneWithoutSeparators(const QString& phone);

// The sender as stored: "+" before an international number.
QString senderPhone(const AddressInfo& sender);

// The message's party has a number to write to: not a sender that gave a
// name (whatever it spells), nor a party written with letters or without a
// digit (a sender that could not be read).
bool hasAnswerableParty(const PNShortMessage& message);

// The service centre's time when it reads and is not later than `now`, else
// the moment of decoding (else `now`): a message read from the SIM long after
// it arrived keeps the time it arrived, and a centre's clock ahead of ours
// never dates a message in the future.
QDateTime receivedDate(const DecodedPdu& decoded, const QDateTime& now);

// The text shown: the decoded text; for 8-bit data, which has none, a notice
// with the octet count, so that the message never shows as empty.
QString receivedText(const DecodedPdu& decoded, const StringsTables& strings);

// A part of a longer message, to wait for the others: a concatenation element
// whose part lies within its total of two or more. One of a single part is a
// whole message, and one whose numbers cannot be joined is shown as it is
// rather than waiting for ever.
bool isFragment(const DecodedPdu& decoded);

// The replace type of a deliver (protocol identifier 0x41 to 0x47: operators'
// balance and voicemail notices, each newer one replacing the one before),
// 0 for any other.
int replaceTypeOf(const DecodedPdu& decoded);

// The new message (no id yet): a fragment with its reference, part and total,
// else received. Unread, with its replace type.
PNShortMessage receivedMessage(const DecodedPdu& decoded, const QString& rawPdu, const QDateTime& now,
                               const StringsTables& strings);

// A PDU that could not be decoded: received, unread, marked unreadable, with
// its raw text kept and a notice as its text; from its sender whenever the
// address decodes.
PNShortMessage unreadableMessage(const QString& rawPdu, const QDateTime& now, const StringsTables& strings);

}  // namespace pn::sms
