#include "PultaroApp/sms/contacts/SearchMatch.h"

#include <algorithm>
#include <vector>

#include "platform/addressbook/PersonSearch.h"

namespace pn::sms {

std::optional<TextRange> firstSearchMatch(const QString& text, const QString& search) {
    // Trimmed as the search trims it.
    const QString wanted = platform::foldedForSearch(search.trimmed());
    if (wanted.isEmpty()) return std::nullopt;
    // Folded one character at a time, so that each folded character knows
    // the character of `text` it came from ("ß" folds to two).
    QString folded;
    std::vector<qsizetype> origin;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair folds as one character.
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString part = platform::foldedForSearch(text.mid(i, width));
        folded += part;
        origin.insert(origin.end(), part.size(), i);
        i += width - 1;
    }
    const qsizetype at = folded.indexOf(wanted);
    if (at < 0) return std::nullopt;
    const qsizetype last = at + wanted.size() - 1;
    const qsizetype start = origin[at];
    qsizetype end = origin[last] + 1;
    // The accents written as marks of their own go with their letter.
    while (end < text.size() && text.at(end).category() == QChar::Mark_NonSpacing) ++end;
    return TextRange{start, end - start};
}

NameCellMatches nameCellsSearchMatch(const QString& firstName, const QString& lastName,
                                     const QString& search) {
    NameCellMatches own{firstSearchMatch(firstName, search), firstSearchMatch(lastName, search)};
    if (own.firstName || own.lastName) return own;
    // The full name as the search reads it: first name, a blank, last name.
    const std::optional<TextRange> full = firstSearchMatch(firstName + u' ' + lastName, search);
    if (!full) return own;
    const qsizetype end = full->start + full->length;
    const qsizetype lastStart = firstName.size() + 1;
    NameCellMatches across;
    if (full->start < firstName.size())
        across.firstName = TextRange{full->start, std::min(end, firstName.size()) - full->start};
    if (end > lastStart) {
        const qsizetype start = std::max(full->start, lastStart);
        across.lastName = TextRange{start - lastStart, end - start};
    }
    return across;
}

}  // namespace pn::sms
