#pragma once
// The clean-up a news item gets before it is listed: a trimmed description,
// a link taken from the description when the item has none, and a short
// plain title made from whatever the item offers ("Untitled" at worst).

#include "PultaroApp/services/news/RSSFeed.h"

namespace pn::news {

// Rewrites "description", "link" and "title" (as plain text) of `item`, and
// moves a long title without description into the description.
void normalizeRSSItem(RSSFields& item);

}  // namespace pn::news
