#pragma once
// Where a search text shows in a table cell, compared as the address book
// searches (ignoring case and accents), so that the window can mark it.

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

}  // namespace pn::sms
