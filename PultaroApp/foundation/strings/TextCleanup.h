#pragma once
// Clean-up of feed texts: trimming and shortening.

#include <QString>

namespace pn {

// Without white space and line ends at either end.
QString trimWhiteSpace(const QString& text);

// The first n pieces of the text split at single blanks, joined again by
// blanks; all of them when there are fewer. No ellipsis mark is added.
QString ellipsizeAfterNWords(const QString& text, int n);

// True for a null, empty or white-space-only text.
bool stringIsEmpty(const QString& text);

}  // namespace pn
