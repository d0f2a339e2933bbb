/*
 * Turns the SIM's two kinds of access answer into the same response structure. In the restricted
 * form the status bytes come as decimal fields ahead of the data, while in the generic form they
 * are the last two octets of one hexadecimal string. In both, the first line with the right name
 * decides: if it is malformed the result is none, and later lines are not tried.
 */
#include "PultaroApp/modem/answers/SimAccessAnswer.h"

#include "PultaroApp/modem/answers/AnswerLines.h"

namespace pn::answers {

namespace {

constexpr int kHighestStatusByte = 255;

bool isHexCharacter(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

std::optional<QByteArray> bytesOfHex(QStringView hex) {
    // Both checks are needed because QByteArray::fromHex skips invalid characters instead of
    // failing, which would silently shorten the data. Empty input passes and gives no bytes.
    if (hex.size() % 2 != 0) return std::nullopt;
    for (QChar c : hex) {
        if (!isHexCharacter(c)) return std::nullopt;
    }
    return QByteArray::fromHex(hex.toLatin1());
}

}  // namespace

std::optional<SimAccessResponse> parseSimAccess(const QString& response) {
    for (QStringView line : answerLines(response)) {
        const auto value = valueAfterPrefix(line, u"+CRSM");
        if (!value) continue;
        const QList<QStringView> fields = splitFields(*value);
        if (fields.size() < 2 || fields.size() > 3) return std::nullopt;
        const auto sw1 = boundedNumber(fields[0], 0, kHighestStatusByte);
        const auto sw2 = boundedNumber(fields[1], 0, kHighestStatusByte);
        if (!sw1 || !sw2) return std::nullopt;
        SimAccessResponse result{*sw1, *sw2, {}};
        if (fields.size() == 3) {
            const auto hex = unquoted(fields[2]);
            const auto data = hex ? bytesOfHex(*hex) : std::nullopt;
            if (!data) return std::nullopt;
            result.data = *data;
        }
        return result;
    }
    return std::nullopt;
}

}  // namespace pn::answers

namespace pn::answers {

namespace {
// 261 octets of command or response at most, as hexadecimal digits.
constexpr int kLongestGenericResponse = 2 * 261;
}  // namespace

std::optional<SimAccessResponse> parseGenericSimAccess(const QString& response) {
    for (QStringView line : answerLines(response)) {
        const auto value = valueAfterPrefix(line, u"+CSIM");
        if (!value) continue;
        const QList<QStringView> fields = splitFields(*value);
        if (fields.size() != 2) return std::nullopt;
        // Length counts digits, not octets. The minimum of 4 guarantees the two status octets read
        // below; an odd length is turned away by bytesOfHex.
        const auto length = boundedNumber(fields[0], 4, kLongestGenericResponse);
        const auto hex = unquoted(fields[1]);
        if (!length || !hex || hex->size() != *length) return std::nullopt;
        const auto octets = bytesOfHex(*hex);
        if (!octets) return std::nullopt;
        SimAccessResponse result;
        // The cast keeps 0x90 at 144 where char is signed. For 6,"0A9000" the data is 0A, sw1 is
        // 0x90 and sw2 is 0.
        result.sw1 = static_cast<uint8_t>(octets->at(octets->size() - 2));
        result.sw2 = static_cast<uint8_t>(octets->at(octets->size() - 1));
        result.data = octets->first(octets->size() - 2);
        return result;
    }
    return std::nullopt;
}

}  // namespace pn::answers
