#include "PultaroApp/modem/answers/OperatorListAnswer.h"

#include <algorithm>

#include "PultaroApp/modem/answers/AnswerLines.h"
#include "PultaroApp/modem/answers/HexText.h"

namespace pn::answers {

namespace {

constexpr int kHighestOperatorStat = 3;
constexpr int kHighestListedTechnology = 255;
constexpr qsizetype kLongestName = 64;
// UCS2 hexadecimal takes four digits per character.
constexpr qsizetype kLongestField = 4 * kLongestName;
// A list line and its continuations: far more than kMaxOperators entries.
constexpr qsizetype kLongestList = 64 * 1024;

bool isMccMncDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isListValue(QStringView value) { return value.startsWith(u'(') || value.startsWith(u','); }

// The list as one text: the first list line's value and the values of the
// lines that go on with it, joined by commas (which separate groups anyway).
std::optional<QString> listText(const QString& response) {
    std::optional<QString> list;
    for (QStringView line : answerLines(response)) {
        if (list && isFinalResult(line)) break;
        const auto value = valueAfterPrefix(line, u"+COPS");
        if (!list) {
            if (value && isListValue(*value)) list = value->toString();
            continue;
        }
        const QStringView more = value ? *value : line;
        if (!isListValue(more) || list->size() + more.size() >= kLongestList) continue;
        list->append(u',');
        list->append(more);
    }
    return list;
}

// The numeric code of a field, quoted or bare: digits, or UCS2 hexadecimal of
// digits (then `ucs2` is set).
std::optional<QString> numericOf(QStringView field, bool& ucs2) {
    const auto text = unquoted(field);
    if (!text) return std::nullopt;
    if (isNumericOperatorCode(*text)) return text->toString();
    if (text->size() > 4 * 7) return std::nullopt;
    const auto decoded = textOfUcs2Hex(*text);
    if (!decoded || !isNumericOperatorCode(*decoded)) return std::nullopt;
    ucs2 = true;
    return decoded;
}

// A name field: empty, or quoted text in the character set; what is not
// valid in the set is kept as the bytes read.
std::optional<QString> operatorNameOf(QStringView field, CharacterSet charset) {
    if (field.isEmpty()) return QString();
    if (!field.startsWith(u'"')) return std::nullopt;
    const auto text = unquoted(field);
    if (!text || text->size() > kLongestField) return std::nullopt;
    for (QChar c : *text) {
        // GSM text uses the low values for letters; line ends never reach here.
        if ((c.unicode() < 0x20 && charset != CharacterSet::Gsm) || c.unicode() == 0x7F) return std::nullopt;
    }
    QString name = textInCharacterSet(*text, charset).value_or(textOfLatin1Bytes(*text));
    if (name.size() > kLongestName) return std::nullopt;
    return name;
}

std::optional<OperatorListEntry> operatorOf(QStringView group, CharacterSet charset) {
    const QList<QStringView> fields = splitFields(group);
    if (fields.size() < 4) return std::nullopt;
    const auto stat = boundedNumber(fields[0], 0, kHighestOperatorStat);
    bool ucs2 = false;
    const auto numeric = numericOf(fields[3], ucs2);
    if (!stat || !numeric) return std::nullopt;
    const CharacterSet names = ucs2 ? CharacterSet::Ucs2 : charset;
    const auto longName = operatorNameOf(fields[1], names);
    const auto shortName = operatorNameOf(fields[2], names);
    if (!longName || !shortName) return std::nullopt;
    OperatorListEntry entry{*stat, *longName, *shortName, *numeric, -1};
    if (fields.size() > 4) entry.accessTechnology = boundedNumber(fields[4], 0, kHighestListedTechnology).value_or(-1);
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

bool isListed(const QList<OperatorListEntry>& operators, qsizetype before, const OperatorListEntry& entry) {
    return std::any_of(operators.begin(), operators.begin() + before, [&](const OperatorListEntry& listed) {
        return listed.numeric == entry.numeric && listed.accessTechnology == entry.accessTechnology;
    });
}

}  // namespace

bool isNumericOperatorCode(QStringView text) {
    return text.size() >= 5 && text.size() <= 7 && std::all_of(text.begin(), text.end(), isMccMncDigit);
}

QString OperatorListEntry::shownName() const {
    if (!longName.trimmed().isEmpty()) return longName;
    if (!shortName.trimmed().isEmpty()) return shortName;
    return numeric;
}

std::optional<QList<OperatorListEntry>> parseOperatorList(const QString& response, CharacterSet charset) {
    const std::optional<QString> list = listText(response);
    if (!list) return std::nullopt;
    const QStringView value(*list);
    QList<OperatorListEntry> operators;
    // The last entry came from the group just closed and has no technology yet.
    bool openToTechnology = false;
    qsizetype at = 0;
    while (at < value.size()) {
        const QChar c = value[at];
        if (c == u'(') {
            if (operators.size() >= kMaxOperators) break;
            const qsizetype end = groupEnd(value, at);
            if (end < 0) break;
            openToTechnology = false;
            if (auto entry = operatorOf(value.sliced(at + 1, end - at - 1), charset)) {
                if (!isListed(operators, operators.size(), *entry)) {
                    operators.append(*entry);
                    openToTechnology = entry->accessTechnology < 0;
                }
            }
            at = end + 1;
            continue;
        }
        if (isMccMncDigit(c)) {
            // "...,"99901"),7)": the technology of the group that closed too early.
            qsizetype end = at;
            while (end < value.size() && isMccMncDigit(value[end])) ++end;
            qsizetype close = end;
            while (close < value.size() && value[close] == u' ') ++close;
            const bool strayClose = close < value.size() && value[close] == u')';
            const auto technology = boundedNumber(value.sliced(at, end - at), 0, kHighestListedTechnology);
            if (openToTechnology && strayClose && technology) {
                operators.last().accessTechnology = *technology;
                if (isListed(operators, operators.size() - 1, operators.last())) operators.removeLast();
            }
            openToTechnology = false;
            at = end;
            continue;
        }
        ++at;  // commas, blanks and stray ")" between groups
    }
    return operators;
}

}  // namespace pn::answers
