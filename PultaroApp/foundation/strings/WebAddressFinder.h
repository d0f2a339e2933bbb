#pragma once
// Finds web addresses in free text (messages, alerts) with the address
// expression of UrlDetector.h, in time that grows with the text's length.
// Searched naively, that expression's bare host name is tried from every word
// boundary and each try reads to the end of its run of host characters, so a
// word of separators ("a.b,c-a.b,c-...") costs the square of its length. Here
// no address crosses white space, so words are searched one at a time (those
// up to kLongestWordSearchedForWebAddresses), and in a word the expression is
// tried only where a match can start: where a scheme or "www" begins, and at
// the first possible start of each run of host characters not yet known to
// hold none (when a bare host name fails from one start, it fails from every
// later start in the same run: the ends it can reach are the same or fewer).
// The addresses found are those the expression's own search finds.

#include <QString>
#include <vector>

namespace pn {

// A word (text between white space) longer than this is not searched: no web
// address in a message is that long.
inline constexpr qsizetype kLongestWordSearchedForWebAddresses = 256;

struct FoundWebAddress {
    qsizetype start = 0;
    qsizetype end = 0;
    QString text;  // as written, scheme or not
    friend bool operator==(const FoundWebAddress&, const FoundWebAddress&) = default;
};

// The web addresses in the text, in text order, never overlapping.
std::vector<FoundWebAddress> findWebAddresses(const QString& text);

}  // namespace pn
