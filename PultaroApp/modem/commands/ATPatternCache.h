#pragma once
// Compiled patterns by text, so that a command's terminator and parsing
// patterns are compiled once per thread rather than on every read.

#include <QString>

#include "platform/pattern/Pattern.h"

namespace pn {

// The compiled pattern of the text (copies share the compiled form).
platform::Pattern ATCachedPattern(const QString& text,
                                  platform::Pattern::Option option = platform::Pattern::Option::None);

}  // namespace pn
