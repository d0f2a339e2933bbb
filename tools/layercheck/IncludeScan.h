#pragma once
// Reads the #include lines of the source tree and checks them against the
// layer rules (LayerRules.h). Includes of our own headers are followed, so a
// non-UI file that reaches Qt Widgets through one of our headers is caught
// too. Nothing is compiled: the check reads text only.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace layercheck {

struct IncludeFault {
    std::string file;  // relative to the source root
    int line = 0;
    std::string included;  // as written
    std::string reason;
};

// The source files under the tree's top-level directories, each checked.
std::vector<IncludeFault> checkTree(const std::filesystem::path& root,
                                    const std::set<std::string, std::less<>>& widgetsHeaders);

}  // namespace layercheck
