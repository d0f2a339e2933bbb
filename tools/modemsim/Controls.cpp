/*
 * Keeps the rules in the order they were added and returns copies of those whose upper-case key
 * starts a line.
 */
#include "tools/modemsim/Controls.h"

#include "tools/modemsim/Text.h"

namespace modemsim {

void Controls::add(Rule rule) {
    rule.key = toUpper(rule.key);
    rules_.push_back(std::move(rule));
}

std::vector<Rule> Controls::take(std::string_view line) {
    std::string upper = toUpper(line);
    std::vector<Rule> matched;
    for (auto it = rules_.begin(); it != rules_.end();) {
        if (it->key == "*" || upper.starts_with(it->key)) {
            // Copied before the count drops, so a rule's last use is still returned although it is
            // erased.
            matched.push_back(*it);
            if (it->remaining > 0 && --it->remaining == 0) {
                it = rules_.erase(it);
                continue;
            }
        }
        ++it;
    }
    return matched;
}

}  // namespace modemsim
