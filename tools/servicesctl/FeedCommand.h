#pragma once
// servicesctl feed FILE [SINCE]: the items the news window shows of a feed
// file, one a line: the item's date in ISO 8601 (UTC), a tab, its title, a
// tab, its link (empty when it has none the window would open). The window
// takes the items dated after the newest it took before, SINCE (a feed date),
// or, when it never took any, after the program's build date; of two items
// that are the same item it keeps the later. Items left out, and why, and
// items dated by their arrival are named on the standard error.

#include "Subcommand.h"

namespace servicesctl {

int runFeedCommand(const QStringList& arguments);

}  // namespace servicesctl
