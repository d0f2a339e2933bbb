#pragma once
// The clean-up a news item gets before it is listed: a trimmed description,
// a link taken from the description when the item has none, and a short
// plain title made from whatever the item offers ("Untitled" at worst).

#include "PultaroApp/services/news/RSSFeed.h"

namespace pn::news {

// Rewrites "description", "link" and "title" of `item`, moves a long title
// without description into the description, and adds "convertedTitle" (the
// title as plain text) when the title holds character references.
void normalizeRSSItem(RSSFields& item);

}  // namespace pn::news
