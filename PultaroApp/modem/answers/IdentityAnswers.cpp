/*
 * Extracts maker, model, revision, IMEI and IMSI from the answers to the identification commands.
 * All five go through parseInformationText, which picks one line and strips the command's name.
 * The two numbers are then cut out of that text by digitRun, so digits elsewhere in the answer are
 * not looked at. Text that is too long or unprintable gives nothing rather than a doubtful
 * identity.
 */
#include "PultaroApp/modem/answers/IdentityAnswers.h"

#include "PultaroApp/modem/answers/AnswerLines.h"

namespace pn::answers {

namespace {

constexpr qsizetype kLongestInformationText = 200;

bool isUnsolicitedReport(QStringView line) { return line.startsWith(u'+') || line.startsWith(u'^'); }

bool isPrintableIdentity(QStringView text) {
    for (QChar c : text) {
        if (!c.isPrint()) return false;
    }
    return true;
}

// The first maximal run of ASCII digits whose length lies in [shortest, longest].
std::optional<QString> digitRun(QStringView text, qsizetype shortest, qsizetype longest) {
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] < u'0' || text[i] > u'9') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
        // The run is measured whole, so 20 digits in a row are passed over and not cut down to 17.
        const qsizetype length = i - start;
        if (length >= shortest && length <= longest) return text.sliced(start, length).toString();
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> parseInformationText(const QString& response, const QString& prefix) {
    // The prefix may be given with or without its colon.
    const QStringView name = QStringView(prefix).endsWith(u':') ? QStringView(prefix).chopped(1) : prefix;
    for (QStringView line : answerLines(response)) {
        if (isEchoedCommand(line) || isFinalResult(line)) continue;
        // Has to come before the report test: the command's own "+CGMI:" line also begins with "+"
        // and would be dropped as a report.
        std::optional<QStringView> text = valueAfterPrefix(line, name);
        if (!text) {
            if (isUnsolicitedReport(line)) continue;
            text = line;
        }
        if (text->isEmpty()) continue;
        // Ends the search: a later line is not tried in place of an unfit one.
        if (text->size() > kLongestInformationText || !isPrintableIdentity(*text)) return std::nullopt;
        return text->toString();
    }
    return std::nullopt;
}

std::optional<QString> parseManufacturer(const QString& response) {
    return parseInformationText(response, QStringLiteral("+CGMI"));
}

std::optional<QString> parseModel(const QString& response) {
    return parseInformationText(response, QStringLiteral("+CGMM"));
}

std::optional<QString> parseRevision(const QString& response) {
    return parseInformationText(response, QStringLiteral("+CGMR"));
}

std::optional<QString> parseImei(const QString& response) {
    // Asked with "AT+CGSN" or "AT+GSN", the number comes bare or after either name.
    std::optional<QString> text = parseInformationText(response, QStringLiteral("+CGSN"));
    // A "+GSN:" line was skipped above as a report, so it needs a pass under its own name.
    if (!text) text = parseInformationText(response, QStringLiteral("+GSN"));
    return text ? digitRun(*text, 14, 17) : std::nullopt;
}

std::optional<QString> parseImsi(const QString& response) {
    const std::optional<QString> text = parseInformationText(response, QStringLiteral("+CIMI"));
    return text ? digitRun(*text, 6, 15) : std::nullopt;
}

}  // namespace pn::answers
