/*
 * Classifies a modem's raw answer and pulls named captures out of it. The classifiers work on the
 * whole answer or line by line and keep no state between calls; the fixed patterns are built once,
 * on first use. Extraction goes through ATCachedPattern, first finding every match and then
 * reading the names from each match separately.
 */
#include "PultaroApp/modem/commands/ATResponse.h"

#include <QVariantList>

#include "PultaroApp/modem/answers/AnswerLines.h"
#include "PultaroApp/modem/commands/ATPatternCache.h"
#include "platform/pattern/PatternFunctions.h"

namespace pn {

namespace {

using platform::Pattern;

const QString kMultipleResponsesKey = QStringLiteral("responses");

// The fixed patterns here are written in capitals without a case option, so callers must pass the
// answer through toUpper first.
const Pattern& cmeErrorLine() {
    static const Pattern pattern =
        Pattern::patternWithString(QStringLiteral("^\\+CME ERROR:"), Pattern::Option::MultiLine);
    return pattern;
}

const Pattern& okLine() {
    static const Pattern pattern =
        Pattern::patternWithString(QStringLiteral("^OK(\\r\\n)*"), Pattern::Option::MultiLine);
    return pattern;
}

const Pattern& simBusy() {
    // Verbose and numeric result codes (+CMEE=2 and +CMEE=1) alike.
    static const Pattern pattern =
        Pattern::patternWithString(QStringLiteral("\\+CME ERROR:[ \\t]*(SIM BUSY|14(?![0-9]))"));
    return pattern;
}

}  // namespace

bool ATIsSuccessfulResponse(const QString& answer) {
    const QString upper = answer.toUpper();
    // Tested first so that an error line outweighs an OK elsewhere in the same answer.
    if (platform::matchesPattern(upper, cmeErrorLine())) return false;
    return platform::matchesPattern(upper, okLine());
}

bool ATIsSimBusyResponse(const QString& answer) {
    return platform::matchesPattern(answer.toUpper(), simBusy());
}

bool ATIsUnknownCommandResponse(const QString& answer) {
    for (QStringView line : answers::answerLines(answer)) {
        if (line.compare(QLatin1String("ERROR"), Qt::CaseInsensitive) == 0 ||
            line.compare(QLatin1String("COMMAND NOT SUPPORT"), Qt::CaseInsensitive) == 0)
            return true;
        const std::optional<QStringView> error = answers::valueAfterPrefix(line, u"+CME ERROR");
        if (!error) continue;
        for (QLatin1String unknown : {QLatin1String("4"), QLatin1String("100"),
                                      QLatin1String("operation not supported"), QLatin1String("unknown")}) {
            // Compares the whole value, so "4" does not match code 14 or 40.
            if (error->compare(unknown, Qt::CaseInsensitive) == 0) return true;
        }
    }
    return false;
}

bool ATHasAnswer(const QString& answer, const QString& commandLine) {
    QStringView rest = QStringView(answer).trimmed();
    const QString echo = commandLine.trimmed();
    // Some answers begin with the command's echo, which alone is no answer: "AT+CSQ" sent and only
    // "AT+CSQ" back gives false.
    if (!echo.isEmpty() && rest.startsWith(echo, Qt::CaseInsensitive)) rest = rest.mid(echo.size()).trimmed();
    return !rest.isEmpty();
}

QVariantMap ATCaptureNamesAndValues(const QString& pattern, const QString& text) {
    QVariantMap captures;
    const Pattern compiled = ATCachedPattern(pattern);
    const std::optional<platform::PatternMatch> match = compiled.firstMatch(text);
    if (!match) return captures;
    for (const QString& name : compiled.captureNames()) {
        // Groups without a name have a null entry in the list, and named groups that took no part
        // are left out, so a missing key means not captured.
        if (name.isNull() || !match->hasCaptured(name)) continue;
        captures.insert(name, match->captured(name));
    }
    return captures;
}

ATMatches ATExtractAllMatches(const QString& pattern, const QString& text, bool flattenUnique) {
    ATMatches result;
    const Pattern compiled = ATCachedPattern(pattern, Pattern::Option::MultiLine);
    QVariantList list;
    for (const platform::PatternMatch& match : compiled.allMatches(text)) {
        // The pattern runs again on the matched text alone and without the multi-line option. It
        // must therefore match without its surroundings, or the entry is an empty map.
        list.append(ATCaptureNamesAndValues(pattern, match.text()));
    }
    if (list.isEmpty()) return result;
    // A single match becomes the map itself only when flattenUnique is set; otherwise even one
    // match is wrapped in a list under "responses", with multiple set to true. No match leaves the
    // result at its defaults.
    if (list.size() == 1 && flattenUnique) {
        result.parsed = list.front().toMap();
        return result;
    }
    result.multiple = true;
    result.parsed = QVariantMap{{kMultipleResponsesKey, list}};
    return result;
}

}  // namespace pn
