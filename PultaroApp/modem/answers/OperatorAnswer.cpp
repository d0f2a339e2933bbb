#include "PultaroApp/modem/answers/OperatorAnswer.h"

#include "PultaroApp/modem/answers/AnswerLines.h"

namespace pn::answers {

namespace {

constexpr int kHighestSelectionMode = 4;
constexpr int kHighestFormat = 2;
constexpr qsizetype kLongestOperator = 64;
// AcT values defined so far stay well below this; a larger number is garbage.
constexpr int kHighestOperatorTechnology = 255;

bool isPrintable(QStringView text) {
    for (QChar c : text) {
        if (!c.isPrint()) return false;
    }
    return true;
}

// Format, operator and technology from the fields after the mode; the
// selection is left without them when they are missing or not readable.
void readOperator(const QList<QStringView>& fields, OperatorSelection& selection) {
    if (fields.size() < 3) return;
    const auto format = boundedNumber(fields[1], 0, kHighestFormat);
    if (!format || !fields[2].startsWith(u'"')) return;
    const auto oper = unquoted(fields[2]);
    if (!oper || oper->size() > kLongestOperator || !isPrintable(*oper)) return;
    selection.format = format;
    selection.oper = oper->toString();
    if (fields.size() > 3) {
        selection.accessTechnology = boundedNumber(fields[3], 0, kHighestOperatorTechnology).value_or(-1);
    }
}

}  // namespace

std::optional<OperatorSelection> parseOperatorSelection(const QString& response) {
    for (QStringView line : answerLines(response)) {
        const auto value = valueAfterPrefix(line, u"+COPS");
        if (!value) continue;
        const QList<QStringView> fields = splitFields(*value);
        const auto mode = boundedNumber(fields.first(), 0, kHighestSelectionMode);
        if (!mode) continue;  // e.g. the list of a network search, "+COPS: (2,...)"
        OperatorSelection selection;
        selection.mode = *mode;
        readOperator(fields, selection);
        return selection;
    }
    return std::nullopt;
}

std::optional<int> numericOperatorCode(const QString& oper) {
    if (oper.size() != 5 && oper.size() != 6) return std::nullopt;
    return boundedNumber(oper, 0, 999999);
}

}  // namespace pn::answers
