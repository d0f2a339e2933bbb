#pragma once
// A running total from a counter that may wrap (the controller's 32-bit
// words) or start again from zero (an interface made anew): each reading
// adds what the counter grew by since the one before.

#include <cstdint>
#include <optional>

namespace sorvik {

class TrafficCounter {
  public:
    // The first reading is the base: the total starts at 0.
    void start(std::uint64_t reading) {
        last_ = reading;
        total_ = 0;
    }
    void reset() {
        last_.reset();
        total_ = 0;
    }
    // A 32-bit counter: a smaller reading has wrapped past 2^32.
    std::uint64_t update32(std::uint32_t reading) {
        if (!last_) {
            last_ = reading;
            return total_;
        }
        total_ += static_cast<std::uint32_t>(reading - static_cast<std::uint32_t>(*last_));
        last_ = reading;
        return total_;
    }
    // A 64-bit counter: a smaller reading means it started again from 0.
    std::uint64_t update64(std::uint64_t reading) {
        if (!last_) {
            last_ = reading;
            return total_;
        }
        total_ += reading >= *last_ ? reading - *last_ : reading;
        last_ = reading;
        return total_;
    }
    std::uint64_t total() const { return total_; }

  private:
    std::optional<std::uint64_t> last_;
    std::uint64_t total_ = 0;
};

}  // namespace sorvik
