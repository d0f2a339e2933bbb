#pragma once
// Decoded PDUs as the decoder gives them, for the store's suites.

#include <QDateTime>
#include <QString>

#include "PultaroApp/sms/codec/DecodedPdu.h"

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

}  // namespace sms_store_test
