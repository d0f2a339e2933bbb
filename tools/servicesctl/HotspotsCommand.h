#pragma once
// servicesctl hotspots FILE ZONE: the hotspot-list reader's verdict on a
// list for a subzone ("read", "unreadable" or "wrong country") and, for a
// list it reads, its counts and date.

#include "Subcommand.h"

namespace servicesctl {

int runHotspotsCommand(const QStringList& arguments);

}  // namespace servicesctl
