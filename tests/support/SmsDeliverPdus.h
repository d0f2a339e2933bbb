#pragma once
// Received SMS-DELIVER PDUs made to order, as other phones and gateways send
// them: any header elements, protocol identifier and coding scheme, the user
// data given as septets (GSM 7-bit) or as octets. No service centre.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace smsdeliver {

struct Deliver {
    QString sender = QStringLiteral("+5215512345678");  // digits, "+" for an international number
    int protocolId = 0x00;
    int scheme = 0x00;  // 0x00 GSM 7-bit, 0x08 UCS-2, 0x04 8-bit data
    // Header elements, without the header's length octet; empty: no header.
    QByteArray elements;
    // GSM 7-bit: one septet a byte (0x1B the escape); otherwise the octets.
    QByteArray userData;
};

// The concatenation element, 8-bit reference.
inline QByteArray concatenation(int reference, int total, int part) {
    return QByteArray::fromHex("0003") + char(reference) + char(total) + char(part);
}
// The national-language elements: single shift (0x24), locking shift (0x25).
inline QByteArray singleShift(int language) { return QByteArray::fromHex("2401") + char(language); }
inline QByteArray lockingShift(int language) { return QByteArray::fromHex("2501") + char(language); }

// Septets written as text: each character's value is the septet.
inline QByteArray septets(QStringView text) {
    QByteArray values;
    for (const QChar c : text) values.append(char(c.unicode() & 0x7F));
    return values;
}
// The escape and the septet it shifts.
inline QByteArray escaped(char septet) { return QByteArray("\x1B", 1) + septet; }

inline bool isGsm7(int scheme) { return (scheme & 0x0C) == 0x00; }

inline QString pduHex(const Deliver& deliver) {
    QByteArray pdu;
    pdu.append('\0');  // no service centre
    pdu.append(char(deliver.elements.isEmpty() ? 0x04 : 0x44));
    QString digits = deliver.sender;
    const bool international = digits.startsWith(u'+');
    if (international) digits.remove(0, 1);
    pdu.append(char(digits.size()));
    pdu.append(char(international ? 0x91 : 0x81));
    if (digits.size() % 2 != 0) digits.append(u'F');
    for (qsizetype i = 0; i < digits.size(); i += 2)
        pdu.append(char(QString(digits[i + 1]).toInt(nullptr, 16) << 4 | QString(digits[i]).toInt(nullptr, 16)));
    pdu.append(char(deliver.protocolId));
    pdu.append(char(deliver.scheme));
    pdu.append(QByteArray::fromHex("62213101230000"));  // 2026-12-13 10:32 UTC
    const QByteArray header =
        deliver.elements.isEmpty() ? QByteArray() : QByteArray(1, char(deliver.elements.size())) + deliver.elements;
    if (!isGsm7(deliver.scheme)) {
        pdu.append(char(header.size() + deliver.userData.size()));
        return QString::fromLatin1((pdu + header + deliver.userData).toHex().toUpper());
    }
    // The header's octets, fill bits up to a septet boundary, then the septets.
    QByteArray packed;
    int bit = 0;
    auto put = [&](unsigned value, int bits) {
        for (int k = 0; k < bits; ++k, ++bit) {
            if (bit % 8 == 0) packed.append('\0');
            if ((value >> k) & 1U) packed[bit / 8] = char(packed[bit / 8] | (1 << (bit % 8)));
        }
    };
    for (const char octet : header) put(static_cast<unsigned char>(octet), 8);
    const int headerSeptets = (int(header.size()) * 8 + 6) / 7;
    put(0, headerSeptets * 7 - int(header.size()) * 8);
    for (const char septet : deliver.userData) put(static_cast<unsigned char>(septet) & 0x7F, 7);
    pdu.append(char(headerSeptets + deliver.userData.size()));
    return QString::fromLatin1((pdu + packed).toHex().toUpper());
}

}  // namespace smsdeliver
