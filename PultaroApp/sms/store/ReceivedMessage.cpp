/*
 * Builds the record to store from a received PDU: receivedMessage takes one that decoded,
 * unreadableMessage the raw text of one that did not. Both derive the party through senderPhone,
 * so the same sender is written alike either way. The remaining fields of a decoded message come
 * from small functions that work on their arguments alone, with the current time passed in as
 * `now`.
 */
#include "PultaroApp/sms/store/ReceivedMessage.h"

#include <algorithm>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/PhoneNumbers.h"
#include "PultaroApp/sms/codec/PduDecoder.h"

namespace pn::sms {

QString phoneWithoutBlanks(const QString& phone) {
    QString cleaned;
    cleaned.reserve(phone.size());
    for (const QChar c : phone) {
        if (!c.isSpace()) cleaned.append(c);
    }
    return cleaned;
}

QString phoneWithoutSeparators(const QString& phone) {
    QString cleaned;
    cleaned.reserve(phone.size());
    for (const QChar c : phone) {
        // "(55) 1234-5678" becomes "5512345678". A "+" is kept, since nationalDigits tells an
        // international number by it.
        if (c.isSpace() || c == u'(' || c == u')' || c == u'-' || c == u'.' || c == u'/') continue;
        cleaned.append(c);
    }
    return cleaned;
}

QString senderPhone(const AddressInfo& sender) {
    const QString number = phoneWithoutBlanks(sender.number);
    // An empty number stays empty: a lone "+" would no longer count as blank in shownParty, which
    // would then not report an unknown sender.
    if (sender.type == kNumberTypeInternational && !number.isEmpty() && !number.startsWith(u'+'))
        return u'+' + number;
    return number;
}

bool hasAnswerableParty(const PNShortMessage& message) {
    // Asked separately so that an empty phone, or one of punctuation alone, is refused whatever
    // isAnswerableNumber makes of it.
    const bool hasDigit =
        std::any_of(message.phone.begin(), message.phone.end(), [](QChar c) { return c.isDigit(); });
    return hasDigit && !message.alphanumericSender && isAnswerableNumber(message.phone);
}

QDateTime receivedDate(const DecodedPdu& decoded, const QDateTime& now) {
    // With `now` at 10:00, a centre time of 10:00 is taken and one of 10:02 is passed over for the
    // decoder's own time stamp.
    if (decoded.serviceCentreTime.isValid() && decoded.serviceCentreTime <= now)
        return decoded.serviceCentreTime;
    if (decoded.timeStamp.isValid()) return decoded.timeStamp;
    return now;
}

QString receivedText(const DecodedPdu& decoded, const StringsTables& strings) {
    // The coding is optional; a message without one is not treated as 8-bit and keeps its text,
    // even if empty.
    const bool eightBit = decoded.dataCoding && decoded.dataCoding->msgalphabet == kAlphabet8Bit;
    if (decoded.kind == DecodedPdu::Kind::Deliver && eightBit && decoded.text.isEmpty()) {
        return fillLocalizedFormat(strings.localizedString(QStringLiteral("sms.data.message.text")),
                                   {QString::number(decoded.binaryData.size())});
    }
    return decoded.text;
}

bool isFragment(const DecodedPdu& decoded) {
    if (decoded.kind != DecodedPdu::Kind::Deliver || !decoded.multipart) return false;
    const MultipartInfo& part = *decoded.multipart;
    // Part 2 of 2 waits for the other; part 1 of 1, part 0 of 3 and part 3 of 2 do not.
    return part.total >= 2 && part.partno >= 1 && part.partno <= part.total;
}

int replaceTypeOf(const DecodedPdu& decoded) {
    static constexpr int kFirstReplaceType = 0x41;
    static constexpr int kLastReplaceType = 0x47;
    if (decoded.kind != DecodedPdu::Kind::Deliver) return 0;
    // Both bounds count: 0x41 and 0x47 are returned as they are, while 0x40 and 0x48 give 0.
    return decoded.protocolId >= kFirstReplaceType && decoded.protocolId <= kLastReplaceType ? decoded.protocolId
                                                                                              : 0;
}

PNShortMessage receivedMessage(const DecodedPdu& decoded, const QString& rawPdu, const QDateTime& now,
                               const StringsTables& strings) {
    PNShortMessage message;
    message.date = receivedDate(decoded, now);
    message.text = receivedText(decoded, strings);
    message.phone = senderPhone(decoded.sender);
    message.alphanumericSender = decoded.sender.type == kNumberTypeAlphanumeric;
    message.read = false;
    message.rawPdu = rawPdu;
    message.replaceType = replaceTypeOf(decoded);
    // A true result guarantees that multipart holds a value, which the dereferences below rely on.
    // Otherwise the udhi fields keep their zeros, even when an element with unusable numbers was
    // present.
    if (isFragment(decoded)) {
        message.status = MessageStatus::Fragment;
        message.udhiID = decoded.multipart->id;
        message.udhiPartNum = decoded.multipart->partno;
        message.udhiTotal = decoded.multipart->total;
        message.udhiID16Bit = decoded.multipart->sixteenBitReference;
    } else {
        message.status = MessageStatus::Received;
    }
    return message;
}

PNShortMessage unreadableMessage(const QString& rawPdu, const QDateTime& now, const StringsTables& strings) {
    PNShortMessage message;
    // No decoded time exists here, so the message is dated by the moment it was taken in.
    message.date = now;
    message.text = strings.localizedString(QStringLiteral("sms.unreadable.message.text"));
    message.status = MessageStatus::Received;
    message.read = false;
    message.unreadable = true;
    message.rawPdu = rawPdu;
    // Whatever spoilt the rest, an address that reads names the sender.
    if (const std::optional<AddressInfo> sender = decodePduSender(rawPdu)) {
        message.phone = senderPhone(*sender);
        message.alphanumericSender = sender->type == kNumberTypeAlphanumeric;
    }
    return message;
}

}  // namespace pn::sms
