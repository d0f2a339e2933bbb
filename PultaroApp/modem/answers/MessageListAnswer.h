#pragma once
// The messages of "AT+CMGL" in PDU mode: per message a header line
// "+CMGL: <index>,<stat>,[<alpha>],<length>" and the PDU on the next line,
// hexadecimal, beginning with the service-centre part.

#include <QList>
#include <QString>

namespace pn::answers {

struct ListedMessage {
    int index = 0;   // where the message is stored
    int stat = 0;    // 0 received unread, 1 received read, 2 stored unsent, 3 stored sent
    int length = 0;  // octets of the PDU after the service-centre part, as the PDU has them
    QString pdu;     // upper-case hexadecimal
};

// The messages whose header reads and whose PDU is whole: hexadecimal octets,
// as many as the service-centre length and the header's length say, give or
// take one octet (a header one off is read by the PDU's own length). A
// message that does not check out is left out (and so stays where it is
// stored), as is anything past kMaxListedMessages.
QList<ListedMessage> parseMessageList(const QString& response);

inline constexpr qsizetype kMaxListedMessages = 1024;

}  // namespace pn::answers
