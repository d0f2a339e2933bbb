/*
 * Takes a modem's answer apart in steps: lines first, then the value behind a name, then its
 * fields, then the text or number in a field. The pieces are views into the caller's text, not
 * copies, so that text must outlive them. A piece that does not fit gives none instead of a
 * partial value.
 */
#include "PultaroApp/modem/answers/AnswerLines.h"

namespace pn::answers {

namespace {

bool isDecimalDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Numbers in answers are small; more digits than this are never a valid value
// and would overflow an int.
constexpr qsizetype kMaxNumberDigits = 9;

}  // namespace

QList<QStringView> answerLines(QStringView response) {
    QList<QStringView> lines;
    qsizetype start = 0;
    // Runs one step past the end so that a last line without a terminator is still closed; the
    // size test comes first to keep the index in range. The empty piece inside "\r\n" is dropped
    // below.
    for (qsizetype i = 0; i <= response.size(); ++i) {
        if (i < response.size() && response[i] != u'\r' && response[i] != u'\n') continue;
        const QStringView line = response.sliced(start, i - start).trimmed();
        if (!line.isEmpty()) lines.append(line);
        start = i + 1;
    }
    return lines;
}

std::optional<QStringView> valueAfterPrefix(QStringView line, QStringView name) {
    if (name.isEmpty() || !line.startsWith(name, Qt::CaseInsensitive)) return std::nullopt;
    const QStringView rest = line.sliced(name.size()).trimmed();
    // Requiring the colon keeps a longer name from matching a shorter one: "$URRATATT: 3" tested
    // for "$URRAT" leaves "ATT: 3" and gives none.
    if (!rest.startsWith(u':')) return std::nullopt;
    return rest.sliced(1).trimmed();
}

QList<QStringView> splitFields(QStringView value) {
    QList<QStringView> fields;
    qsizetype start = 0;
    bool inQuotes = false;
    // Empty fields are kept so that positions hold, and quotes stay on: "a,b",,7 gives "a,b" with
    // its quotes, an empty field and 7. An empty value gives one empty field.
    for (qsizetype i = 0; i <= value.size(); ++i) {
        if (i < value.size()) {
            if (value[i] == u'"') inQuotes = !inQuotes;
            if (inQuotes || value[i] != u',') continue;
        }
        fields.append(value.sliced(start, i - start).trimmed());
        start = i + 1;
    }
    return fields;
}

std::optional<int> boundedNumber(QStringView text, int min, int max) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow. Leading zeros count towards the length.
    if (text.isEmpty() || text.size() > kMaxNumberDigits) return std::nullopt;
    int number = 0;
    for (QChar c : text) {
        if (!isDecimalDigit(c)) return std::nullopt;
        number = number * 10 + (c.unicode() - u'0');
    }
    if (number < min || number > max) return std::nullopt;
    return number;
}

std::optional<QStringView> unquoted(QStringView field) {
    if (!field.startsWith(u'"')) return field;
    // The size test stops a lone quote from serving as both the opening and the closing one.
    if (field.size() < 2 || !field.endsWith(u'"')) return std::nullopt;
    return field.sliced(1, field.size() - 2);
}

bool isFinalResult(QStringView line) {
    static const QLatin1String kResults[] = {QLatin1String("OK"),         QLatin1String("ERROR"),
                                             QLatin1String("NO CARRIER"), QLatin1String("BUSY"),
                                             QLatin1String("NO ANSWER"),  QLatin1String("NO DIALTONE"),
                                             QLatin1String("COMMAND NOT SUPPORT")};
    // These must be the whole line, so "OK 1" is not a final result; the two numbered errors below
    // need only their name and a colon.
    for (const QLatin1String& result : kResults) {
        if (line.compare(result, Qt::CaseInsensitive) == 0) return true;
    }
    return valueAfterPrefix(line, u"+CME ERROR").has_value() ||
           valueAfterPrefix(line, u"+CMS ERROR").has_value();
}

bool isEchoedCommand(QStringView line) {
    if (!line.startsWith(QLatin1String("AT"), Qt::CaseInsensitive)) return false;
    // "AT" alone or followed by a command's sign; a text such as "ATEL 4G" is
    // an answer, not an echo.
    return line.size() == 2 || QStringView(u"+^&$%*#").contains(line[2]);
}

QList<QStringView> mobileEquipmentErrors(QStringView response) {
    QList<QStringView> errors;
    for (QStringView line : answerLines(response)) {
        if (const auto error = valueAfterPrefix(line, u"+CME ERROR")) errors.append(*error);
    }
    return errors;
}

}  // namespace pn::answers
