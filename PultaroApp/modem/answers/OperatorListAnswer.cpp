#include "PultaroApp/modem/answers/OperatorListAnswer.h"

#include "PultaroApp/modem/answers/AnswerLines.h"
#include "PultaroApp/modem/answers/HexText.h"
#include "PultaroApp/modem/answers/OperatorAnswer.h"

namespace pn::answers {

namespace {

constexpr int kHighestStat = 3;
constexpr int kHighestAccessTechnology = 255;
constexpr qsizetype kLongestName = 64;

// The quoted field's text, when it is quoted and not too long.
std::optional<QString> quotedName(QStringView field) {
    if (!field.startsWith(u'"')) return std::nullopt;
    const auto text = unquoted(field);
    if (!text || text->size() > kLongestName) return std::nullopt;
    for (QChar c : *text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return std::nullopt;
    }
    return textOfLatin1Bytes(*text);
}

std::optional<OperatorListEntry> operatorOf(QStringView group) {
    const QList<QStringView> fields = splitFields(group);
    if (fields.size() < 4) return std::nullopt;
    const auto stat = boundedNumber(fields[0], 0, kHighestStat);
    const auto longName = quotedName(fields[1]);
    const auto shortName = quotedName(fields[2]);
    const auto numeric = quotedName(fields[3]);
    if (!stat || !longName || !shortName || !numeric || !numericOperatorCode(*numeric)) return std::nullopt;
    OperatorListEntry entry{*stat, *longName, *shortName, *numeric, -1};
    if (fields.size() > 4) entry.accessTechnology = boundedNumber(fields[4], 0, kHighestAccessTechnology).value_or(-1);
    return entry;
}

// The index of the ")" that closes the group opened at `open`, quotes
// respected; -1 when the group is not closed.
qsizetype groupEnd(QStringView value, qsizetype open) {
    bool inQuotes = false;
    for (qsizetype i = open + 1; i < value.size(); ++i) {
        if (value[i] == u'"') inQuotes = !inQuotes;
        if (!inQuotes && value[i] == u')') return i;
    }
    return -1;
}

}  // namespace

std::optional<QList<OperatorListEntry>> parseOperatorList(const QString& response) {
    for (QStringView line : answerLines(response)) {
        const auto value = valueAfterPrefix(line, u"+COPS");
        if (!value || value->isEmpty() || (value->front() != u'(' && value->front() != u',')) continue;
        QList<OperatorListEntry> operators;
        qsizetype at = 0;
        while (at < value->size() && operators.size() < kMaxOperators) {
            const QChar c = value->at(at);
            if (c == u',' || c == u' ') {
                ++at;
                continue;
            }
            if (c != u'(') break;
            const qsizetype end = groupEnd(*value, at);
            if (end < 0) break;
            if (auto entry = operatorOf(value->sliced(at + 1, end - at - 1))) operators.append(*entry);
            at = end + 1;
        }
        return operators;
    }
    return std::nullopt;
}

}  // namespace pn::answers
