/*
 * Decides part by part which message takes each one. For every part placeParts lists the messages
 * still open to it and choosePartMessage picks one by position; new content is then written into
 * the local copies, so each part is judged against what the earlier ones filled and the input
 * order decides the outcome.
 */
#include "PultaroApp/sms/store/PartPlacementRules.h"

#include <algorithm>

namespace pn::sms {

PartChoice choosePartMessage(const std::vector<const HeldParts*>& messages, int number,
                             const PartContent& content) {
    const auto first = [&](auto holds) {
        const auto found = std::find_if(messages.begin(), messages.end(),
                                        [&](const HeldParts* held) { return holds(*held); });
        return found == messages.end() ? std::nullopt : std::optional<std::size_t>(found - messages.begin());
    };
    // Copies are sought in every message before any gap is. With an older message holding {1:x}
    // and a newer one {1:y, 2:z}, a resent 2:z would otherwise fill the older one's gap.
    const auto copy = first([&](const HeldParts& held) {
        const auto found = held.find(number);
        return found != held.end() && found->second == content;
    });
    if (copy) return {copy, true};
    return {first([&](const HeldParts& held) { return !held.contains(number); }), false};
}

std::vector<PartPlacement> placeParts(std::vector<ShownParts> shown, const std::vector<WaitingPart>& parts) {
    std::vector<HeldParts> waiting;
    std::vector<PartPlacement> placements;
    placements.reserve(parts.size());
    for (const WaitingPart& part : parts) {
        // The shown messages it may still belong to, then the waiting ones.
        std::vector<const HeldParts*> candidates;
        // Runs parallel to candidates: the index chosen in one is read in the other, so both must
        // grow together.
        std::vector<PartPlacement> where;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (part.arrived > shown[i].openUntil) continue;
            candidates.push_back(&shown[i].parts);
            where.push_back({true, int(i), false});
        }
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            candidates.push_back(&waiting[i]);
            where.push_back({false, int(i), false});
        }
        const PartChoice choice = choosePartMessage(candidates, part.number, part.content);
        if (!choice.message) {
            // With nothing shown, parts 1:a, 1:b, 2:c land in waiting messages 0, 1 and 0. Growing
            // this vector can move its maps, which is why the candidate pointers are gathered
            // afresh for each part.
            waiting.push_back({{part.number, part.content}});
            placements.push_back({false, int(waiting.size()) - 1, false});
            continue;
        }
        PartPlacement placed = where[*choice.message];
        placed.repeat = choice.repeat;
        if (!placed.repeat) {
            HeldParts& held = placed.intoShown ? shown[placed.message].parts : waiting[placed.message];
            held[part.number] = part.content;
        }
        placements.push_back(placed);
    }
    return placements;
}

}  // namespace pn::sms
