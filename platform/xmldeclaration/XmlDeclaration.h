#pragma once
// What an XML document's declaration ("<?xml version="1.0" encoding="..."?>")
// names as its encoding, read from the raw bytes before any parser sees them,
// so that each reader can refuse an encoding it would misread (plain C++).

#include <string>
#include <string_view>

namespace platform {

// The encoding the declaration at the start names, in lower case; empty
// without a declaration or an encoding in it. A UTF-8 byte order mark before
// the declaration is passed over; a declaration written in UTF-16 or UTF-32
// is not read here (its width tells the encoding).
std::string declaredXmlEncoding(std::string_view bytes);

}  // namespace platform
