/*
 * Reads a SIM phonebook's index range and its entries from modem answers. Both kinds of line share
 * the "+CPBR" prefix, and an opening parenthesis after it tells a range from an entry. Each parser
 * skips the other's lines, so neither depends on the answer holding one kind only. Number and name
 * go through separate helpers because an unreadable number drops the entry, while an unreadable
 * name is merely left empty.
 */
#include "PultaroApp/modem/answers/PhonebookAnswer.h"

#include "PultaroApp/modem/answers/AnswerLines.h"
#include "PultaroApp/modem/answers/HexText.h"

namespace pn::answers {

namespace {

constexpr int kHighestLength = 1024;
constexpr qsizetype kLongestNumber = 80;
constexpr qsizetype kLongestEntryName = 512;

// "+" counts only as the first character, so "+4912" passes and "49+12" does not.
bool isDialCharacter(QChar c, bool first) {
    return (c >= u'0' && c <= u'9') || c == u'*' || c == u'#' || c == u',' || c == u'p' || c == u'P' ||
           c == u'w' || c == u'W' || (first && c == u'+');
}

// Empty text passes, which lets an entry without a number be kept.
bool isDialString(QStringView text) {
    if (text.size() > kLongestNumber) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isDialCharacter(text[i], i == 0)) return false;
    }
    return true;
}

std::optional<PhonebookRange> rangeOf(QStringView field) {
    // Passing both tests means at least two characters, so the slice below never gets a negative
    // length.
    if (!field.startsWith(u'(') || !field.endsWith(u')')) return std::nullopt;
    const QStringView inside = field.sliced(1, field.size() - 2).trimmed();
    const qsizetype dash = inside.indexOf(u'-');
    // Without a dash both ends come from the same text: "(5)" gives 5 to 5, "(1-250)" gives 1 to
    // 250.
    const QStringView firstText = dash < 0 ? inside : inside.first(dash).trimmed();
    const QStringView lastText = dash < 0 ? inside : inside.sliced(dash + 1).trimmed();
    const auto first = boundedNumber(firstText, 0, kHighestPhonebookIndex);
    const auto last = boundedNumber(lastText, 0, kHighestPhonebookIndex);
    if (!first || !last) return std::nullopt;
    PhonebookRange range;
    range.first = *first;
    range.last = *last;
    return range;
}

// The number as a dial string: itself, or its UCS2 reading when the modem
// answers in UCS2 and hex-encodes numbers too.
std::optional<QString> numberOf(QStringView field, PhonebookCharset charset) {
    const auto text = unquoted(field);
    if (!text) return std::nullopt;
    if (charset == PhonebookCharset::Ucs2 && !text->isEmpty()) {
        // The decoded text is taken only if it can be dialled; otherwise the field is tried as a
        // plain number below, since a modem set to UCS2 may still send numbers unencoded.
        if (auto decoded = textOfUcs2Hex(*text); decoded && isDialString(*decoded)) return *decoded;
    }
    if (!isDialString(*text)) return std::nullopt;
    return text->toString();
}

QString entryNameOf(QStringView field, PhonebookCharset charset) {
    const auto text = unquoted(field);
    // An empty result stands for a missing, overlong or undecodable name alike, and the caller
    // keeps the entry.
    if (!text || text->size() > kLongestEntryName) return {};
    return textInCharacterSet(*text, charset).value_or(QString());
}

}  // namespace

std::optional<PhonebookRange> parsePhonebookRange(const QString& response) {
    for (QStringView line : answerLines(response)) {
        const auto value = valueAfterPrefix(line, u"+CPBR");
        if (!value || !value->startsWith(u'(')) continue;
        const QList<QStringView> fields = splitFields(*value);
        // "(1-250)" holds no comma, so it is the first field whole.
        auto range = rangeOf(fields.first());
        // The first range line decides: if its indexes can't be read, later lines are not tried.
        if (!range) return std::nullopt;
        // The lengths are optional, so an unreadable one stays unset and the range still counts.
        if (fields.size() > 1) range->numberLength = boundedNumber(fields[1], 0, kHighestLength);
        if (fields.size() > 2) range->textLength = boundedNumber(fields[2], 0, kHighestLength);
        return range;
    }
    return std::nullopt;
}

QList<PhonebookEntry> parsePhonebookEntries(const QString& response, PhonebookCharset charset) {
    QList<PhonebookEntry> entries;
    for (QStringView line : answerLines(response)) {
        if (entries.size() >= kMaxPhonebookEntries) break;
        const auto value = valueAfterPrefix(line, u"+CPBR");
        if (!value || value->startsWith(u'(')) continue;
        const QList<QStringView> fields = splitFields(*value);
        // Index, number and type must be present as fields, even if empty; the name may be missing
        // altogether.
        if (fields.size() < 3) continue;
        const auto index = boundedNumber(fields[0], 0, kHighestPhonebookIndex);
        const auto number = numberOf(fields[1], charset);
        // An entry that holds only a name may leave its type empty.
        const auto type =
            fields[2].isEmpty() ? std::optional<int>(PhonebookEntry().type) : boundedNumber(fields[2], 0, 255);
        // An empty type has already become the default 129, so a missing type here means one that
        // was given but is not 0 to 255.
        if (!index || !number || !type) continue;
        PhonebookEntry entry{*index, *number, *type, {}};
        if (fields.size() > 3) entry.name = entryNameOf(fields[3], charset);
        entries.append(entry);
    }
    return entries;
}

}  // namespace pn::answers
