/*
 * Collects the modem's requests to its host as one ordered list of actions, each tagged with a
 * port. Adjacent writes to the same port are merged, whether they come from write or from append,
 * while a pause, a hang-up or another port's action starts a new entry. The text functions read
 * the list back without changing it.
 */
#include "tools/modemsim/Output.h"

namespace modemsim {

void Output::write(std::string_view bytes) {
    if (bytes.empty()) return;
    if (!actions.empty() && actions.back().kind == Action::Kind::Write && actions.back().port == port) {
        actions.back().bytes += bytes;
        return;
    }
    actions.push_back({Action::Kind::Write, std::string(bytes), 0, port});
}

void Output::pause(int millis) {
    if (millis > 0) actions.push_back({Action::Kind::Pause, {}, millis, port});
}

void Output::hangUp() { actions.push_back({Action::Kind::HangUp, {}, 0, port}); }

// The other output's actions keep their own ports; this object's current port plays no part. Only
// its first write can meet an earlier one here, so "a" followed by an appended "b" on the same
// port becomes one action "ab".
void Output::append(Output other) {
    for (Action& a : other.actions) {
        if (a.kind == Action::Kind::Write && !actions.empty() && actions.back().kind == Action::Kind::Write &&
            actions.back().port == a.port)
            actions.back().bytes += a.bytes;
        else
            actions.push_back(std::move(a));
    }
    for (std::string& line : other.receivedLines) receivedLines.push_back(std::move(line));
}

std::string Output::text() const {
    std::string all;
    for (const Action& a : actions)
        if (a.kind == Action::Kind::Write) all += a.bytes;
    return all;
}

std::string Output::text(size_t onPort) const {
    std::string all;
    for (const Action& a : actions)
        if (a.kind == Action::Kind::Write && a.port == onPort) all += a.bytes;
    return all;
}

bool Output::hungUp() const {
    for (const Action& a : actions)
        if (a.kind == Action::Kind::HangUp) return true;
    return false;
}

}  // namespace modemsim
