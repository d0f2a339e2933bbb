/*
 * Answers questions about one regex match and fills capture templates from it. expand() copies the
 * plain text and hands the inside of each "${...}" to reference(), which looks up the group and,
 * for "%d", passes its text through leadingInteger(). That parser is also used directly for int
 * slots, so both routes read numbers alike.
 */
#include "platform/pattern/PatternMatch.h"

#include <limits>

namespace platform {

PatternMatch::PatternMatch(QRegularExpressionMatch match) : match_(std::move(match)) {}

PatternRange PatternMatch::range() const { return {match_.capturedStart(0), match_.capturedLength(0)}; }

QString PatternMatch::text() const { return match_.captured(0); }

bool PatternMatch::hasCaptured(int group) const { return match_.hasCaptured(group); }

bool PatternMatch::hasCaptured(const QString& name) const { return match_.hasCaptured(name); }

QString PatternMatch::captured(int group) const { return match_.captured(group); }

QString PatternMatch::captured(const QString& name) const { return match_.captured(name); }

QString PatternMatch::expand(QStringView captureTemplate) const {
    QString out;
    qsizetype at = 0;
    while (at < captureTemplate.size()) {
        const qsizetype open = captureTemplate.indexOf(u"${", at);
        const qsizetype close = open < 0 ? -1 : captureTemplate.indexOf(u'}', open + 2);
        if (close < 0) {
            out += captureTemplate.mid(at);
            break;
        }
        out += captureTemplate.mid(at, open - at);
        out += reference(captureTemplate.mid(open + 2, close - open - 2));
        // The scan moves on in the template only, so a "${" inside captured text is never
        // expanded. In "a${1}b", open is 1 and close is 4, the inside is "1", and the scan resumes
        // at 5.
        at = close + 1;
    }
    return out;
}

QString PatternMatch::reference(QStringView inside) const {
    const qsizetype colon = inside.indexOf(u':');
    const QStringView group = colon < 0 ? inside : inside.left(colon);
    const QStringView format = colon < 0 ? QStringView() : inside.mid(colon + 1);

    bool isNumber = false;
    const int number = group.toInt(&isNumber);
    QString text;
    if (isNumber) {
        // A number past the last captured group leaves the text empty, which "%d" then turns into
        // "0".
        if (number >= 0 && number <= match_.lastCapturedIndex()) text = match_.captured(number);
    } else if (!group.isEmpty()) {
        text = match_.captured(group);
    }
    if (format == u"%d") return QString::number(leadingInteger(text));
    return text;
}

int leadingInteger(QStringView text) {
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace()) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
    long long value = 0;
    // One more than the largest int, which is the magnitude of the smallest: "-2147483648" keeps
    // its value, while "2147483648" becomes 2147483647.
    constexpr long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        // Clamping at each digit keeps the product far from overflow however long the digit run
        // is.
        value = std::min(value * 10 + (text[at].unicode() - u'0'), limit);
    }
    if (negative) return static_cast<int>(-value);
    return static_cast<int>(std::min<long long>(value, std::numeric_limits<int>::max()));
}

}  // namespace platform
