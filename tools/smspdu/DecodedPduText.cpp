/*
 * Renders the fields of a decoded PDU as text for the command line. decodedPduText gathers the
 * lines in a list, in the order of its calls, and joins them at the end, while the helpers above
 * it put the numeric codes for address type, alphabet and time into words. A field is skipped when
 * the PDU has no value for it. The message text comes last and passes through escaped, which keeps
 * it on one line.
 */
#include "tools/smspdu/DecodedPduText.h"

#include <QStringList>

namespace smspdu {

namespace {

QString numberType(int type) {
    // Indexed by the type number, so the order of the names matters: 0 is international, 4
    // alphanumeric, 7 unknown.
    static const char* const kNames[] = {"international", "national",    "network specific", "subscriber",
                                         "alphanumeric",  "abbreviated", "reserved",         "unknown"};
    // The range test guards the table index; a type of -1 or 8 reads "unknown", just as 7 does.
    return type >= 0 && type <= 7 ? QString::fromLatin1(kNames[type]) : QStringLiteral("unknown");
}

QString addressText(const pn::sms::AddressInfo& address) {
    return QStringLiteral("%1 (%2, plan %3)").arg(address.number, numberType(address.type)).arg(address.npi);
}

QString codingText(const pn::sms::DataCoding& coding) {
    QString alphabet;
    switch (coding.msgalphabet) {
        case pn::sms::kAlphabetGsm7:
            alphabet = QStringLiteral("GSM 7-bit");
            break;
        case pn::sms::kAlphabetUcs2:
            alphabet = QStringLiteral("UCS-2");
            break;
        case pn::sms::kAlphabet8Bit:
            alphabet = QStringLiteral("8-bit data");
            break;
        case pn::sms::kAlphabetReserved:
            alphabet = QStringLiteral("reserved alphabet");
            break;
        default:
            alphabet = QStringLiteral("no alphabet");
            break;
    }
    QString text = QStringLiteral("%1 (group %2").arg(alphabet).arg(coding.dcstype);
    // A negative class means the coding carries none. The bracket opened above is closed on return
    // either way: "UCS-2 (group 0, class 1)" or "UCS-2 (group 0)".
    if (coding.msgclass >= 0) text += QStringLiteral(", class %1").arg(coding.msgclass);
    return text + u')';
}

QString stampText(const QDateTime& stamp) {
    // An invalid QDateTime formats as an empty string, so a word takes its place and the line
    // still has a value.
    return stamp.isValid() ? stamp.toString(Qt::ISODate) : QStringLiteral("unreadable");
}

// One line per field, and nothing a terminal would act on: control
// characters of a hostile PDU are shown, never sent.
QString escaped(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\') {
            // The backslash is doubled so that a typed backslash followed by n, shown with two
            // backslashes, can be told from a real line break, shown with one.
            shown += QStringLiteral("\\\\");
        } else if (c == u'\n') {
            shown += QStringLiteral("\\n");
        } else if (c == u'\r') {
            shown += QStringLiteral("\\r");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0)) {
            // Covers the controls below 0x20, DEL and the range 0x80 to 0x9F, so two hex digits
            // are enough: a tab becomes \x09 and an escape character \x1b.
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

QString decodedPduText(const pn::sms::DecodedPdu& pdu) {
    const bool report = pdu.kind == pn::sms::DecodedPdu::Kind::StatusReport;
    QStringList lines;
    const auto add = [&lines](const char* name, const QString& value) {
        lines << QString::fromLatin1(name) + QStringLiteral(": ") + value;
    };
    add("kind", report ? QStringLiteral("status report") : QStringLiteral("deliver"));
    add("service centre", addressText(pdu.smsc));
    // Both kinds keep the other party's address in the same field; only the label depends on the
    // kind.
    add(report ? "recipient" : "sender", addressText(pdu.sender));
    add("protocol id", QStringLiteral("0x%1").arg(pdu.protocolId, 2, 16, QLatin1Char('0')));
    if (pdu.dataCoding) add("coding scheme", codingText(*pdu.dataCoding));
    add("time stamp", stampText(pdu.serviceCentreTime));
    if (pdu.multipart) {
        add("concatenation reference", QString::number(pdu.multipart->id));
        add("concatenation part", QString::number(pdu.multipart->partno));
        add("concatenation total", QString::number(pdu.multipart->total));
    }
    if (report) {
        add("discharge time", stampText(pdu.dischargeTime));
        // The mark is glued to the number: a status of 0x46 with deliveryFailed set reads "0x46
        // (failed)".
        add("status", QStringLiteral("0x%1%2")
                          .arg(pdu.status, 2, 16, QLatin1Char('0'))
                          .arg(pdu.deliveryFailed ? QStringLiteral(" (failed)") : QString()));
    }
    if (!pdu.binaryData.isEmpty()) add("data", QString::fromLatin1(pdu.binaryData.toHex()));
    add("text", escaped(pdu.text));
    // join puts line breaks between the lines only; the last one is ended here.
    return lines.join(u'\n') + u'\n';
}

}  // namespace smspdu
