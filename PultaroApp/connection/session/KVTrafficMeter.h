#pragma once
// Turns successive readings of a link's byte counters into the session's
// totals and speeds. Counters are 64-bit; some drivers keep 32-bit ones that
// wrap at 2^32. Between two readings a counter that went forward by less
// than half its range (modulo 2^64) moved by that much. A counter that fell
// while both readings fit in 32 bits wrapped only when the bytes the wrap
// stands for could have passed in the time between the readings, at the
// fastest link we count; any other fall is a reset of the counter (the
// interface was made anew): the reading becomes the new baseline and the
// totals keep what they had.

#include <chrono>
#include <cstdint>
#include <optional>

struct KVTrafficReading {
    std::uint64_t receivedBytes = 0;
    std::uint64_t sentBytes = 0;
};

class KVTrafficMeter {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    struct Figures {
        std::uint64_t receivedBytes = 0;  // of the session
        std::uint64_t sentBytes = 0;
        double inputKilobits = 0;  // per second, since the reading before
        double outputKilobits = 0;
    };

    // A new session. With `countFromZero` the counters started with it (a
    // dial-up link's own counters), so the first reading is all session
    // traffic; otherwise the first reading is only the baseline.
    void restart(bool countFromZero);

    // The counters read from now on are other ones (another interface or
    // link): the next reading is their baseline; the totals stay.
    void rebase();

    // Adds a reading taken at `at`; the figures after it. The first reading
    // of a session gives no speed.
    Figures add(const KVTrafficReading& reading, TimePoint at);

    const Figures& figures() const { return figures_; }

    // The fastest link whose 32-bit counters we tell from a reset: 1 Gbit/s.
    static constexpr std::uint64_t kFastestLinkBytesPerSecond = 125'000'000;

    // How far a counter moved from `before` to `now`, read `elapsed` apart;
    // none when it fell.
    static std::optional<std::uint64_t> forwardDistance(std::uint64_t before, std::uint64_t now,
                                                        std::chrono::steady_clock::duration elapsed);

  private:
    struct Last {
        KVTrafficReading reading;
        TimePoint at;
    };
    bool countFromZero_ = false;
    std::optional<Last> last_;
    Figures figures_;
};
