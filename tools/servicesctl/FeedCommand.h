#pragma once
// servicesctl feed FILE: the items the news window takes of a feed file, one
// a line: the item's date in ISO 8601 (UTC), a tab, its title, a tab, its
// link (empty when it has none the window would open). Items left out or
// dated by their arrival are named on the standard error.

#include "Subcommand.h"

namespace servicesctl {

int runFeedCommand(const QStringList& arguments);

}  // namespace servicesctl
