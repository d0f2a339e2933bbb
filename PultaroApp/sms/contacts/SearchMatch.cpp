#include "PultaroApp/sms/contacts/SearchMatch.h"

#include <vector>

#include "platform/addressbook/InMemoryAddressBook.h"

namespace pn::sms {

std::optional<TextRange> firstSearchMatch(const QString& text, const QString& search) {
    const QString wanted = platform::foldedForSearch(search);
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

}  // namespace pn::sms
