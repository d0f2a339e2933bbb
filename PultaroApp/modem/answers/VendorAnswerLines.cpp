/*
 * Small helpers for reading one named line. The value found is a view, so the text passed as
 * response must outlive it.
 */
#include "PultaroApp/modem/answers/VendorAnswerLines.h"

#include "PultaroApp/modem/answers/AnswerLines.h"

namespace pn::answers {

std::optional<QStringView> firstValueAfterPrefix(QStringView response, QStringView name) {
    for (QStringView line : answerLines(response)) {
        if (const auto value = valueAfterPrefix(line, name)) return value;
    }
    return std::nullopt;
}

std::optional<int> leadingDigit(QStringView value) {
    // Only the first character counts, so "12" gives 1.
    if (value.isEmpty() || value[0] < u'0' || value[0] > u'9') return std::nullopt;
    return value[0].unicode() - u'0';
}

}  // namespace pn::answers
