// The comma-separated parameters of an extended command.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modemsim {

class AtParams {
  public:
    // None when a quoted string is malformed (open quote, text glued to a closing quote, bad \HH).
    static std::optional<AtParams> parse(std::string_view args);

    size_t size() const { return values_.size(); }
    // Present and not empty.
    bool has(size_t index) const;
    bool quoted(size_t index) const;
    // The parameter as text (quoted strings with their \HH escapes resolved); "" when absent.
    std::string text(size_t index) const;
    // A bare decimal number within [min, max]; none when absent, quoted or out of range.
    std::optional<long> number(size_t index, long min, long max) const;

  private:
    struct Value {
        std::string text;
        bool quoted = false;
    };
    std::vector<Value> values_;
};

}  // namespace modemsim
