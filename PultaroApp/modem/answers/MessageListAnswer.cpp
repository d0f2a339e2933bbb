#include "PultaroApp/modem/answers/MessageListAnswer.h"

#include <cstdlib>
#include <optional>

#include "PultaroApp/modem/answers/AnswerLines.h"
#include "PultaroApp/modem/answers/HexText.h"

namespace pn::answers {

namespace {

constexpr int kHighestIndex = 65535;
constexpr int kHighestMessageStat = 3;
// A TPDU is at most 176 octets; a service-centre part at most 12.
constexpr int kLongestTpdu = 176;
constexpr int kLongestServiceCentre = 11;

struct Header {
    int index;
    int stat;
    int length;
};

std::optional<Header> headerOf(QStringView line) {
    const auto value = valueAfterPrefix(line, u"+CMGL");
    if (!value) return std::nullopt;
    const QList<QStringView> fields = splitFields(*value);
    // With the alpha field (possibly empty) there are four fields, without it three.
    if (fields.size() != 3 && fields.size() != 4) return std::nullopt;
    const auto index = boundedNumber(fields[0], 0, kHighestIndex);
    const auto stat = boundedNumber(fields[1], 0, kHighestMessageStat);
    const auto length = boundedNumber(fields.last(), 1, kLongestTpdu);
    if (!index || !stat || !length) return std::nullopt;
    return Header{*index, *stat, *length};
}

// The TPDU's own length (the octets after the service-centre part) when it
// agrees with the header's within one octet: some modems count one octet too
// many or too few, and the PDU itself is what the message is.
std::optional<int> tpduLength(const QByteArray& octets, int headerLength) {
    if (octets.isEmpty()) return std::nullopt;
    const int serviceCentre = static_cast<uint8_t>(octets.front());
    if (serviceCentre > kLongestServiceCentre) return std::nullopt;
    const qsizetype length = octets.size() - 1 - serviceCentre;
    if (length < 1 || length > kLongestTpdu || std::abs(length - headerLength) > 1) return std::nullopt;
    return static_cast<int>(length);
}

}  // namespace

QList<ListedMessage> parseMessageList(const QString& response) {
    QList<ListedMessage> messages;
    const QList<QStringView> lines = answerLines(response);
    for (qsizetype i = 0; i + 1 < lines.size() && messages.size() < kMaxListedMessages; ++i) {
        const auto header = headerOf(lines[i]);
        if (!header) continue;
        const QStringView pdu = lines[i + 1];
        const auto octets = octetsOfHex(pdu);
        const auto length = octets ? tpduLength(*octets, header->length) : std::nullopt;
        if (!length) continue;
        messages.append(ListedMessage{header->index, header->stat, *length, pdu.toString().toUpper()});
        ++i;
    }
    return messages;
}

}  // namespace pn::answers
