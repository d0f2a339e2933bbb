/*
 * Reads the modem's functionality level from the first +CFUN line that carries a usable number.
 */
#include "PultaroApp/modem/answers/FunctionalityAnswer.h"

#include "PultaroApp/modem/answers/AnswerLines.h"

namespace pn::answers {

namespace {
constexpr int kHighestLevel = 127;
}

std::optional<int> parseFunctionality(const QString& response) {
    // A line whose level is missing or above 127 is passed over, and the search goes on with the
    // next.
    for (QStringView line : answerLines(response)) {
        const auto value = valueAfterPrefix(line, u"+CFUN");
        if (!value) continue;
        // Some modems add further fields after the level ("+CFUN: 1,0").
        if (const auto level = boundedNumber(splitFields(*value).first(), 0, kHighestLevel)) return level;
    }
    return std::nullopt;
}

}  // namespace pn::answers
