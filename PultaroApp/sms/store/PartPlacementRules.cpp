#include "PultaroApp/sms/store/PartPlacementRules.h"

#include <algorithm>

namespace pn::sms {

namespace {

using Parts = std::map<int, PartContent>;

bool holdsCopy(const Parts& parts, const WaitingPart& part) {
    const auto found = parts.find(part.number);
    return found != parts.end() && found->second == part.content;
}

}  // namespace

std::vector<PartPlacement> placeParts(std::vector<ShownParts> shown, const std::vector<WaitingPart>& parts) {
    std::vector<Parts> waiting;
    std::vector<PartPlacement> placements;
    placements.reserve(parts.size());
    for (const WaitingPart& part : parts) {
        const auto open = [&](const ShownParts& message) { return part.arrived <= message.openUntil; };
        const auto shownWith = [&](auto holds) {
            return std::find_if(shown.begin(), shown.end(), [&](const ShownParts& message) {
                return open(message) && holds(message.parts);
            });
        };
        const auto waitingWith = [&](auto holds) {
            return std::find_if(waiting.begin(), waiting.end(), holds);
        };
        const auto copyHeld = [&](const Parts& held) { return holdsCopy(held, part); };
        const auto lacking = [&](const Parts& held) { return !held.contains(part.number); };

        if (auto message = shownWith(copyHeld); message != shown.end()) {
            placements.push_back({true, int(message - shown.begin()), true});
        } else if (auto held = waitingWith(copyHeld); held != waiting.end()) {
            placements.push_back({false, int(held - waiting.begin()), true});
        } else if (auto gap = shownWith(lacking); gap != shown.end()) {
            gap->parts[part.number] = part.content;
            placements.push_back({true, int(gap - shown.begin()), false});
        } else if (auto missing = waitingWith(lacking); missing != waiting.end()) {
            (*missing)[part.number] = part.content;
            placements.push_back({false, int(missing - waiting.begin()), false});
        } else {
            waiting.push_back({{part.number, part.content}});
            placements.push_back({false, int(waiting.size()) - 1, false});
        }
    }
    return placements;
}

}  // namespace pn::sms
