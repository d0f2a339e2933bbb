#pragma once
// Character-level rules of the XML form: which characters a document can
// carry, how text is escaped when written and how references are expanded
// when read.

#include <string>
#include <string_view>

namespace plist::detail {

// Empty when `text` is UTF-8 made only of characters XML 1.0 can carry;
// otherwise a short description of the first offending byte.
std::string xmlTextProblem(std::string_view text);

// Appends `text` escaped for element content: & < > become entity references
// and carriage return a character reference (so that end-of-line
// normalisation cannot turn it into a line feed). Bytes that are not UTF-8 and
// characters XML cannot carry become U+FFFD.
void appendEscaped(std::string& out, std::string_view text);

// Appends `raw` element content with its references expanded: the five
// predefined entities and decimal or hexadecimal character references. Any
// other entity, a malformed reference, or a reference to a character XML
// cannot carry answers false with `error` set; nothing is ever looked up.
bool appendUnescaped(std::string& out, std::string_view raw, std::string& error);

}  // namespace plist::detail
