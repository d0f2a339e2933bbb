#pragma once
// Decoded PDUs as the decoder gives them, for the store's suites.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "PultaroApp/sms/codec/DecodedPdu.h"
#include "tests/support/SmsDeliverPdus.h"

namespace sms_store_test {

inline pn::sms::DecodedPdu deliver(const QString& number, const QString& text,
                                   int type = pn::sms::kNumberTypeNational) {
    pn::sms::DecodedPdu pdu;
    pdu.kind = pn::sms::DecodedPdu::Kind::Deliver;
    pdu.sender = {type, 1, number};
    pdu.dataCoding = pn::sms::DataCoding{};
    pdu.dataCoding->msgalphabet = pn::sms::kAlphabetUcs2;
    pdu.text = text;
    for (const QChar c : text) pdu.userData.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    pdu.timeStamp = QDateTime::currentDateTimeUtc();
    return pdu;
}

inline pn::sms::DecodedPdu fragment(const QString& number, int reference, int part, int total,
                                    const QString& text) {
    pn::sms::DecodedPdu pdu = deliver(number, text);
    pdu.firstOctet.udhi = 1;
    pdu.multipart = pn::sms::MultipartInfo{reference, total, part};
    return pdu;
}

inline QDateTime utc(const char* isoText) {
    QDateTime date = QDateTime::fromString(QString::fromLatin1(isoText), Qt::ISODateWithMs);
    date.setTimeSpec(Qt::UTC);
    return date;
}

// A part of a long message from the number 333, its reference in the 8-bit
// or the 16-bit element; `text` in GSM 7-bit (`scheme` 0x00) or UCS-2 (0x08).
inline smsdeliver::Deliver longMessagePart(int reference, bool sixteenBit, int part, int total,
                                           const QString& text, int scheme = 0x00) {
    smsdeliver::Deliver deliver;
    deliver.sender = QStringLiteral("333");
    deliver.scheme = scheme;
    deliver.elements = sixteenBit ? QByteArray::fromHex("0804") + char(reference >> 8) + char(reference) +
                                        char(total) + char(part)
                                  : smsdeliver::concatenation(reference, total, part);
    for (const QChar c : text) {
        if (scheme == 0x08)
            deliver.userData.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        else
            deliver.userData.append(smsdeliver::septets(QStringView(&c, 1)));
    }
    return deliver;
}

// The deliver as smsdeliver::pduHex() makes it, from a sender that gave a
// name (an alphanumeric address, its letters packed as GSM 7-bit) in place of
// the deliver's number; with `wholeOctets`, the address length counts the
// name's whole octets, as some gateways send it.
inline QString pduFromAName(const QString& name, smsdeliver::Deliver deliver, bool wholeOctets = false) {
    deliver.sender = QStringLiteral("1");
    QByteArray pdu = QByteArray::fromHex(smsdeliver::pduHex(deliver).toLatin1());
    QByteArray packed;
    int bit = 0;
    for (const QChar c : name) {
        for (int k = 0; k < 7; ++k, ++bit) {
            if (bit % 8 == 0) packed.append('\0');
            if ((c.unicode() >> k) & 1U) packed[bit / 8] = char(packed[bit / 8] | (1 << (bit % 8)));
        }
    }
    const int semiOctets = wholeOctets ? 2 * int(packed.size()) : (bit + 3) / 4;
    const QByteArray address = QByteArray(1, char(semiOctets)) + char(0xD0) + packed;
    constexpr int kAddressAt = 2;     // after the absent centre and the first octet
    constexpr int kOneDigitSize = 3;  // length, type, one digit octet
    pdu.replace(kAddressAt, kOneDigitSize, address);
    return QString::fromLatin1(pdu.toHex().toUpper());
}

}  // namespace sms_store_test
