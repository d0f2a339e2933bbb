#pragma once
// servicesctl favourite FILE: the import's verdict on a favourites file
// ("taken" with the favourite's name, type and target, or "refused" with
// why), before any question the application would ask the user.

#include "Subcommand.h"

namespace servicesctl {

int runFavouriteCommand(const QStringList& arguments);

}  // namespace servicesctl
