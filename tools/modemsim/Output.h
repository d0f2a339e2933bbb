// What the modem asks its host to do after taking input: write bytes, pause, hang up, each on
// one of its ports.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace modemsim {

struct Action {
    enum class Kind { Write, Pause, HangUp };
    Kind kind = Kind::Write;
    std::string bytes;  // Write
    int millis = 0;     // Pause: wait this long before the next action on the same port
    size_t port = 0;
};

struct Output {
    // The port that write, pause and hangUp address.
    size_t port = 0;
    std::vector<Action> actions;
    // Every complete line the modem received, in order, for the command log.
    std::vector<std::string> receivedLines;

    void write(std::string_view bytes);
    void pause(int millis);
    void hangUp();
    void append(Output other);

    // All written bytes joined, ignoring pauses; handy where timing does not matter.
    std::string text() const;
    // The same for one port.
    std::string text(size_t onPort) const;
    bool hungUp() const;
};

}  // namespace modemsim
