// smspdu: the SMS PDU codec from the command line (for people and tests).
//   smspdu decode HEX        the fields of a received PDU, one "name: value" a line
//   smspdu encode --to NUMBER [--smsc NUMBER] [--report] TEXT
//                            the SMS-SUBMIT PDUs of the text, one a line; --report
//                            asks for a status report
// Exit status: 0 done, 1 a PDU that does not decode or a refused recipient
// (the reason on standard error), 2 bad usage.

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "PultaroApp/sms/codec/PNPDUCodec.h"
#include "PultaroApp/sms/codec/PduDecoder.h"
#include "tools/smspdu/DecodedPduText.h"

namespace {

constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

void print(std::FILE* stream, const QString& text) { std::fputs(text.toUtf8().constData(), stream); }

int usage() {
    print(stderr, QStringLiteral("usage: smspdu decode HEX\n"
                                 "       smspdu encode --to NUMBER [--smsc NUMBER] [--report] TEXT\n"));
    return kExitUsage;
}

int decode(const QStringList& arguments) {
    if (arguments.size() != 1) return usage();
    QString reason;
    const std::optional<pn::sms::DecodedPdu> pdu = pn::sms::decodePdu(arguments.first(), &reason);
    if (!pdu) {
        print(stderr, QStringLiteral("smspdu: cannot decode: %1\n").arg(reason));
        return kExitRefused;
    }
    print(stdout, smspdu::decodedPduText(*pdu));
    return 0;
}

int encode(QStringList arguments) {
    QString recipient;
    QString centre;
    bool report = false;
    QStringList texts;
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        if ((argument == QStringLiteral("--to") || argument == QStringLiteral("--smsc")) &&
            !arguments.isEmpty()) {
            (argument == QStringLiteral("--to") ? recipient : centre) = arguments.takeFirst();
        } else if (argument == QStringLiteral("--report")) {
            report = true;
        } else if (argument.startsWith(QStringLiteral("--"))) {
            return usage();
        } else {
            texts << argument;
        }
    }
    if (recipient.isNull() || texts.size() != 1) return usage();
    // A report is asked the way the regional method "status-report" asks it.
    PNPDUCodec codec([report](const QString&) -> std::optional<QString> {
        if (report) return QStringLiteral("status-report");
        return std::nullopt;
    });
    Error error;
    const QStringList pdus = codec.encodeMessage(texts.first(), recipient, centre, report, &error);
    if (pdus.isEmpty()) {
        print(stderr, QStringLiteral("smspdu: %1\n").arg(error.localizedDescription()));
        return kExitRefused;
    }
    for (const QString& pdu : pdus) print(stdout, pdu + u'\n');
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) return usage();
    const QString command = arguments.takeFirst();
    if (command == QStringLiteral("decode")) return decode(arguments);
    if (command == QStringLiteral("encode")) return encode(arguments);
    return usage();
}
