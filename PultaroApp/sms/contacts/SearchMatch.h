#pragma once
// Where a search text shows in a table cell, compared as the address book
// searches (ignoring case, accents and the text's outer blanks), so that the
// window marks what the search matched.

#include <QString>
#include <optional>

namespace pn::sms {

struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The first part of `text` that matches `search`, in `text`'s own
// characters; nothing for an empty search or no match.
std::optional<TextRange> firstSearchMatch(const QString& text, const QString& search);

struct NameCellMatches {
    std::optional<TextRange> firstName;
    std::optional<TextRange> lastName;
    friend bool operator==(const NameCellMatches&, const NameCellMatches&) = default;
};

// The marks of a row's first- and last-name cells: each cell's own match;
// when neither has one but the search matched the full name ("first last")
// across both, the part of the match in each cell.
NameCellMatches nameCellsSearchMatch(const QString& firstName, const QString& lastName,
                                     const QString& search);

}  // namespace pn::sms
