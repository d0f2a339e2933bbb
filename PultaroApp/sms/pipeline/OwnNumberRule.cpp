#include "PultaroApp/sms/pipeline/OwnNumberRule.h"

#include <algorithm>

namespace pn::sms {

namespace {

constexpr qsizetype kSpanishNumberLength = 9;
// The longest international number.
constexpr qsizetype kLongestNumber = 15;

}  // namespace

bool isAcceptedOwnNumber(const QString& answer, const QString& subzone) {
    if (answer.isEmpty()) return false;
    // QChar::isDigit would let other scripts' digits through.
    if (!std::all_of(answer.begin(), answer.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) return false;
    if (subzone == QStringLiteral("es")) return answer.size() == kSpanishNumberLength;
    return answer.size() <= kLongestNumber;
}

}  // namespace pn::sms
