#pragma once
// The build graph as the build writes it (cmake/PultaroLinkGraph.cmake), one
// fact a line:
//   link <target> <what it links>
//   source <target> <source file relative to the source root>
// and the rule checked on it: no non-UI target (LayerRules.h) reaches Qt
// Widgets through its links, however many targets lie between.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace layercheck {

struct LinkGraph {
    std::map<std::string, std::vector<std::string>, std::less<>> links;
    std::map<std::string, std::vector<std::string>, std::less<>> sources;
};

// Nothing when a line is neither a fact nor empty, or there is no fact (the
// file is not one the build wrote, or is damaged).
std::optional<LinkGraph> parseLinkGraph(std::string_view text);

struct LinkFault {
    std::string target;
    std::string route;  // "a -> b -> Qt6::Widgets", the shortest one
};

// Each non-UI target that reaches Qt Widgets, in name order.
std::vector<LinkFault> widgetsLinkFaults(const LinkGraph& graph);

}  // namespace layercheck
