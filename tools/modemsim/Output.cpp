#include "tools/modemsim/Output.h"

namespace modemsim {

void Output::write(std::string_view bytes) {
    if (bytes.empty()) return;
    if (!actions.empty() && actions.back().kind == Action::Kind::Write) {
        actions.back().bytes += bytes;
        return;
    }
    actions.push_back({Action::Kind::Write, std::string(bytes), 0});
}

void Output::pause(int millis) {
    if (millis > 0) actions.push_back({Action::Kind::Pause, {}, millis});
}

void Output::hangUp() { actions.push_back({Action::Kind::HangUp, {}, 0}); }

void Output::append(Output other) {
    for (Action& a : other.actions) {
        if (a.kind == Action::Kind::Write)
            write(a.bytes);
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

bool Output::hungUp() const {
    for (const Action& a : actions)
        if (a.kind == Action::Kind::HangUp) return true;
    return false;
}

}  // namespace modemsim
