// Test controls keyed on command lines: delays, "SIM busy" answers, silence, chunked answers,
// extra unsolicited lines, replaced answers, stray bytes and hang-ups.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace modemsim {

struct Rule {
    enum class Kind {
        Delay,        // wait `millis` before answering
        Busy,         // answer +CME ERROR: SIM busy instead of running the command
        Silence,      // answer nothing
        Error,        // answer as to an unknown command
        Chunks,       // write the answer in pieces of `size` bytes, `millis` apart
        Unsolicited,  // after the answer, wait `millis` and send `text` as an unsolicited line
        Reply,        // write `text` (raw bytes) instead of the answer
        Inject,       // put `text` (raw bytes) into the answer, before its final result
        HangUp,       // close the line instead of answering
    };

    std::string key;  // upper-case prefix of the command line ("AT+CPIN?"); "*" matches every line
    Kind kind = Kind::Delay;
    int millis = 0;
    int size = 0;
    std::string text;
    int remaining = -1;  // uses left; -1 for no limit
};

class Controls {
  public:
    void add(Rule rule);
    void clear() { rules_.clear(); }
    // Rules that match the line, each use counted; exhausted rules go away.
    std::vector<Rule> take(std::string_view line);
    size_t size() const { return rules_.size(); }

  private:
    std::vector<Rule> rules_;
};

}  // namespace modemsim
