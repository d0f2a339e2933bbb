#pragma once
// Reads the tree's sources and checks the spelling of notification names
// against the rule of NotificationNames.h. Nothing is compiled: the check
// reads text only.

#include <filesystem>
#include <vector>

#include "tools/layercheck/NotificationNames.h"

namespace layercheck {

std::vector<NameFault> checkNotificationNames(const std::filesystem::path& root);

}  // namespace layercheck
