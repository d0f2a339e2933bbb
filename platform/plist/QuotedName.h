#pragma once
// Quoting a key or name taken from a file or a request in a log line or an
// error text. Such text may hold control characters (which would forge or
// garble log lines) or be very long, so it is never quoted as it stands.

#include <cstddef>
#include <string>
#include <string_view>

namespace plist {

// Names longer than this are cut short when quoted.
inline constexpr std::size_t kQuotedNameBytes = 40;

// `name` in double quotes, with '"' and '\' escaped by a backslash, tab, line
// feed and carriage return as \t \n \r, other control bytes and bytes that
// are not UTF-8 as \xHH, and characters that print nothing or reorder the
// text (C1 controls, bidirectional marks...) as \uHHHH; other characters
// stay as they are. A name longer than kQuotedNameBytes keeps the whole
// characters of its first kQuotedNameBytes bytes and is followed by
// "... (<n> bytes)". Meant for keys and names, never for values: a value may
// be a password.
std::string quotedName(std::string_view name);

}  // namespace plist
