#include "platform/pattern/Pattern.h"

#include <algorithm>

namespace platform {

namespace {
// Lines end at CR, LF or CRLF, so that "." stops before the "\r" of a modem's
// "\r\n" and "$" matches in front of it.
constexpr QStringView kLineEnds = u"(*ANYCRLF)";
}  // namespace

Pattern Pattern::patternWithString(const QString& text, Option option) {
    Pattern pattern;
    pattern.text_ = text;
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (option == Option::MultiLine) options |= QRegularExpression::MultilineOption;
    pattern.regex_ = QRegularExpression(kLineEnds.toString() + text, options);
    pattern.valid_ = pattern.regex_.isValid();
    if (pattern.valid_) {
        pattern.error_.clear();
    } else {
        pattern.error_ = pattern.regex_.errorString();
        pattern.errorOffset_ = std::max<qsizetype>(0, pattern.regex_.patternErrorOffset() - kLineEnds.size());
    }
    return pattern;
}

QStringList Pattern::captureNames() const {
    if (!valid_) return {};
    return regex_.namedCaptureGroups().mid(1);  // entry 0 is the whole match
}

std::optional<PatternMatch> Pattern::firstMatch(const QString& subject) const {
    if (!valid_) return std::nullopt;
    QRegularExpressionMatch match = regex_.match(subject);
    if (!match.hasMatch()) return std::nullopt;
    return PatternMatch(std::move(match));
}

QList<PatternMatch> Pattern::allMatches(const QString& subject) const {
    QList<PatternMatch> matches;
    if (!valid_) return matches;
    for (QRegularExpressionMatchIterator it = regex_.globalMatch(subject); it.hasNext();) {
        matches.append(PatternMatch(it.next()));
    }
    return matches;
}

}  // namespace platform
