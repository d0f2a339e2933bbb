#pragma once
// How hotspot texts are compared: folded (accents dropped, case folded) on
// both sides, so that "cafe" finds "Café Central", and typed patterns turned
// into LIKE patterns that are bound as values, never written into a query.

#include <QString>

namespace pn::hotspots {

// The text decomposed, without its combining marks, case-folded.
QString foldForSearch(const QString& text);

// The folded text as a LIKE pattern for "ESCAPE '\'": "*" and "?" become "%"
// and "_", and a literal "%", "_" or "\" is escaped.
QString likePattern(const QString& typed);

}  // namespace pn::hotspots
