#include "tools/layercheck/LinkGraph.h"

#include <deque>

#include "tools/layercheck/LayerRules.h"

namespace layercheck {

namespace {

// The first word of `text`, taken off it with the spaces after it.
std::string_view takeWord(std::string_view& text) {
    const std::size_t end = text.find(' ');
    const std::string_view word = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    return word;
}

// The shortest way from `target` to Qt Widgets through the links, as
// "target -> ... -> Qt6::Widgets"; nothing when there is none.
std::optional<std::string> widgetsRoute(const LinkGraph& graph, const std::string& target) {
    std::map<std::string, std::string, std::less<>> cameFrom{{target, {}}};
    std::deque<std::string> queue{target};
    while (!queue.empty()) {
        const std::string current = queue.front();
        queue.pop_front();
        if (isWidgetsLibrary(current)) {
            std::string route = current;
            for (std::string at = cameFrom[current]; !at.empty(); at = cameFrom[at])
                route = at + " -> " + route;
            return route;
        }
        const auto links = graph.links.find(current);
        if (links == graph.links.end()) continue;
        for (const std::string& link : links->second) {
            if (cameFrom.emplace(link, current).second) queue.push_back(link);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<LinkGraph> parseLinkGraph(std::string_view text) {
    LinkGraph graph;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty()) continue;

        const std::string_view kind = takeWord(line);
        const std::string_view target = takeWord(line);
        // The rest is one name: a source path may hold spaces.
        if (target.empty() || line.empty()) return std::nullopt;
        if (kind == "link") {
            graph.links[std::string(target)].emplace_back(line);
        } else if (kind == "source") {
            graph.sources[std::string(target)].emplace_back(line);
        } else {
            return std::nullopt;
        }
    }
    // An empty file would pass every check without checking anything.
    if (graph.links.empty() && graph.sources.empty()) return std::nullopt;
    return graph;
}

std::vector<LinkFault> widgetsLinkFaults(const LinkGraph& graph) {
    std::vector<LinkFault> faults;
    for (const auto& [target, sources] : graph.sources) {
        if (!isNonUiTarget(sources)) continue;
        if (std::optional<std::string> route = widgetsRoute(graph, target))
            faults.push_back({target, *route});
    }
    return faults;
}

}  // namespace layercheck
