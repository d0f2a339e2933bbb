#pragma once
// The stored SMS: one message with its state, and one SMS-SUBMIT PDU of a
// message waiting to be sent.

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <cstdint>

namespace pn::sms {

using MessageId = std::int64_t;  // 0 is never the id of a stored message
using PduId = std::int64_t;

// States of a message (there is no 1).
enum class MessageStatus : int {
    Fragment = 0,  // a part of a concatenated message waiting for the others; never shown
    Received = 2,
    Queued = 3,
    Sent = 4,
    Draft = 5,
    Failed = 6,    // one of its PDUs failed twice
    Sending = 7,   // its PDUs exist (one message at a time)
};

struct PNShortMessage {
    MessageId id = 0;
    QDateTime date;  // received: when it was decoded; outgoing and drafts: creation
    QString text;
    QString phone;  // the other party, without blanks
    // The sender gave a name (an alphanumeric address) rather than a number,
    // whatever characters it spells: there is no number to answer.
    bool alphanumericSender = false;
    bool read = false;
    MessageStatus status = MessageStatus::Received;
    bool deliveryNotification = false;
    // Drafts: the recipients of the compose window, each a map with at least
    // "phone" (and "label", "contactId" when known).
    QVariantList draftRecipients;
    // Fragments: reference, part number (from 1) and number of parts; the
    // reference came in the 16-bit element (another reference than the 8-bit
    // one of its value). A message joined from parts keeps their reference.
    int udhiID = 0;
    int udhiPartNum = 0;
    int udhiTotal = 0;
    bool udhiID16Bit = false;
    // A received PDU that could not be decoded: kept with its raw text, shown
    // as unreadable, never lost.
    bool unreadable = false;
    QString rawPdu;
    // Received messages and their parts: the replace type (protocol
    // identifier 0x41 to 0x47) it came with, 0 for none. A newer message of
    // the type from the same sender takes its place.
    int replaceType = 0;
    friend bool operator==(const PNShortMessage&, const PNShortMessage&) = default;
};

struct PNOutgoingPdu {
    PduId id = 0;
    MessageId message = 0;
    QString rawData;  // upper-case hexadecimal, service-centre field first
    bool inDelivery = false;
    QDateTime date;   // creation: the send order
    int retries = 0;  // failed attempts
    friend bool operator==(const PNOutgoingPdu&, const PNOutgoingPdu&) = default;
};

}  // namespace pn::sms
