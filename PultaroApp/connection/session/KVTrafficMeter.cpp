/*
 * Keeps running totals and speeds from raw counter readings. Each add measures how far both
 * counters moved since the last reading, adds that to the totals and divides it by the elapsed
 * time. restart and rebase both drop the last reading; restart also clears the totals, while
 * rebase keeps them.
 */
#include "PultaroApp/connection/session/KVTrafficMeter.h"

#include <limits>

#include "PultaroApp/connection/session/KVDataSessionTexts.h"

namespace {

constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kHalf64 = std::uint64_t{1} << 63;
constexpr std::uint64_t kHalf32 = std::uint64_t{1} << 31;

}  // namespace

std::optional<std::uint64_t> KVTrafficMeter::forwardDistance(std::uint64_t before, std::uint64_t now,
                                                             std::chrono::steady_clock::duration elapsed) {
    const std::uint64_t distance = now - before;  // modulo 2^64
    // Unsigned subtraction turns a fall into a huge distance: 100 down to 40 gives 2^64 - 60,
    // which fails this test.
    if (distance < kHalf64) return distance;
    if (before <= kMax32 && now <= kMax32) {
        // The low 32 bits undo a wrap: from 4294967000 to 200 is 496 bytes.
        const std::uint64_t wrapped32 = (now - before) & kMax32;
        // A counter that falls from high up would stand for a wrap of up to
        // 2 GiB: more than the link could carry in a second, so a reset.
        const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
        // 1000 ms allows 125,000,000 bytes; less than a whole millisecond allows none, so a fall
        // is then a reset.
        const std::uint64_t possible =
            milliseconds <= 0 ? 0 : static_cast<std::uint64_t>(milliseconds) * (kFastestLinkBytesPerSecond / 1000);
        if (wrapped32 < kHalf32 && wrapped32 <= possible) return wrapped32;
    }
    return std::nullopt;
}

void KVTrafficMeter::restart(bool countFromZero) {
    countFromZero_ = countFromZero;
    last_.reset();
    figures_ = {};
}

void KVTrafficMeter::rebase() {
    // Left set, the flag would make the next add overwrite the kept totals with the new counter's
    // value.
    countFromZero_ = false;
    last_.reset();
}

KVTrafficMeter::Figures KVTrafficMeter::add(const KVTrafficReading& reading, TimePoint at) {
    if (!last_) {
        if (countFromZero_) {
            figures_.receivedBytes = reading.receivedBytes;
            figures_.sentBytes = reading.sentBytes;
        }
        figures_.inputKilobits = figures_.outputKilobits = 0;
        last_ = Last{reading, at};
        return figures_;
    }
    const auto elapsed = at - last_->at;
    const std::optional<std::uint64_t> received =
        forwardDistance(last_->reading.receivedBytes, reading.receivedBytes, elapsed);
    const std::optional<std::uint64_t> sent = forwardDistance(last_->reading.sentBytes, reading.sentBytes, elapsed);
    // A reset counter moved by nothing this time: the reading is its new baseline.
    figures_.receivedBytes += received.value_or(0);
    figures_.sentBytes += sent.value_or(0);
    figures_.inputKilobits = KVKilobitsPerSecond(received.value_or(0), elapsed);
    figures_.outputKilobits = KVKilobitsPerSecond(sent.value_or(0), elapsed);
    last_ = Last{reading, at};
    return figures_;
}
