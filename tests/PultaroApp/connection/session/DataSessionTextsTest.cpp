// The session's duration text at each unit boundary, its speeds, and the counter arithmetic
// (wraps, falls) of the traffic meter.
#include <gtest/gtest.h>

#include <limits>

#include "PultaroApp/connection/session/KVDataSessionTexts.h"
#include "PultaroApp/connection/session/KVTrafficMeter.h"

namespace {

using namespace std::chrono_literals;

// Checks the arithmetic behind a session's figures without a device or a scheduler: duration text,
// kilobits per second and the distance between two counter readings. The first tests feed single
// calls with inputs and expected results. The last one passes readings through one KVTrafficMeter,
// where each result depends on the reading before it and on how restart() was called.
TEST(DataSessionTexts, DurationAtEachUnitBoundary) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},      {0.999, "0:00:00"},   {59, "0:00:59"},       {60, "0:01:00"},
        {91, "0:01:31"},     {3599, "0:59:59"},    {3600, "1:00:00"},     {3725, "1:02:05"},
        {86399, "23:59:59"}, {90061, "25:01:01"},  {-91, "0:01:31"},      {360000, "100:00:00"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00:00"},
    };
    // Fractions are cut off, a negative time reads like its positive value, and NaN reads as zero.
    // Hours do not roll over into days: 90061 s is 25 * 3600 + 60 + 1, so "25:01:01".
    for (const auto& c : cases) EXPECT_EQ(KVSessionDurationText(c.seconds), c.text) << c.seconds;
}

TEST(DataSessionTexts, SpeedsDivideByTheTimeThatPassed) {
    // 128 bytes are 1024 bits, and a kilobit here is 1024 bits, not 1000.
    EXPECT_DOUBLE_EQ(KVKilobitsPerSecond(128, 1s), 1.0);
    EXPECT_DOUBLE_EQ(KVKilobitsPerSecond(1024 * 1024, 1s), 8192.0);
    EXPECT_DOUBLE_EQ(KVKilobitsPerSecond(1024 * 1024, 2s), 4096.0);
    EXPECT_DOUBLE_EQ(KVKilobitsPerSecond(1024 * 1024, 500ms), 16384.0);
    // No elapsed time gives a speed of 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(KVKilobitsPerSecond(1024, 0s), 0.0);
}

TEST(TrafficMeter, CountersMoveForwardAcrossWrapsAndFallOnResets) {
    constexpr std::uint64_t k32 = std::uint64_t{1} << 32;
    constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();
    constexpr std::uint64_t MiB = 1 << 20;
    constexpr std::uint64_t GiB = MiB << 10;
    const struct {
        std::uint64_t before, now;
        std::chrono::milliseconds elapsed;
        // Empty means the counter was reset, which differs from 0, a counter that stood still.
        std::optional<std::uint64_t> distance;
        const char* why;
    } cases[] = {
        {100, 150, 1s, 50, "forward"},
        {5, 5, 1s, 0, "still"},
        {k32 - 10, 5, 1s, 15, "a 32-bit counter wraps"},
        {k32 - 50 * MiB, 50 * MiB, 1s, 100 * MiB, "a wrap a fast link makes in a second"},
        {k32 - 1, k32 + 9, 1s, 10, "a 64-bit counter passes 2^32"},
        {kMax64 - 9, 5, 1s, 15, "a 64-bit counter wraps"},
        {5'000'000, 100, 1s, std::nullopt, "a 32-bit counter reset"},
        {3 * GiB, 100, 1s, std::nullopt, "a fall from 3 GiB in a second is a reset, not a 1 GiB wrap"},
        {2 * GiB + 1, 0, 1s, std::nullopt, "a fall from just above 2 GiB"},
        {3 * GiB, 100, 0s, std::nullopt, "no time, no wrap"},
        {3 * GiB, 100, 60s, GiB + 100, "a minute allows that wrap"},
        {std::uint64_t{1} << 40, 5, 1s, std::nullopt, "a 64-bit counter reset"},
        {std::uint64_t{1} << 40, (std::uint64_t{1} << 40) + 7, 1s, 7, "forward, high"},
    };
    // A falling counter passes for a 32-bit wrap only if the distance is believable for the
    // elapsed time. From 3 GiB to 100 it would be 1 GiB + 100 bytes: refused after one second,
    // accepted after sixty.
    for (const auto& c : cases)
        EXPECT_EQ(KVTrafficMeter::forwardDistance(c.before, c.now, c.elapsed), c.distance) << c.why;
}

TEST(TrafficMeter, FirstReadingIsTheBaselineUnlessTheCountersStartedWithTheSession) {
    const auto t0 = std::chrono::steady_clock::time_point{} + 100s;
    KVTrafficMeter meter;
    meter.restart(false);
    auto figures = meter.add({5'000'000, 100'000}, t0);
    EXPECT_EQ(figures.receivedBytes, 0u);
    EXPECT_EQ(figures.inputKilobits, 0);
    // 2048 bytes are 16 kilobits, and over the 2 seconds since the baseline that makes 8 per
    // second.
    figures = meter.add({5'000'000 + 2048, 100'000 + 1024}, t0 + 2s);
    EXPECT_EQ(figures.receivedBytes, 2048u);
    EXPECT_EQ(figures.sentBytes, 1024u);
    EXPECT_DOUBLE_EQ(figures.inputKilobits, 8.0);
    EXPECT_DOUBLE_EQ(figures.outputKilobits, 4.0);
    // The counters fell (the interface was made anew): a new baseline, totals kept.
    figures = meter.add({300, 200}, t0 + 3s);
    EXPECT_EQ(figures.receivedBytes, 2048u);
    EXPECT_EQ(figures.inputKilobits, 0);
    // Measured from the new baseline of 300, this adds 128 bytes to the 2048 kept from before the
    // fall.
    figures = meter.add({300 + 128, 200}, t0 + 4s);
    EXPECT_EQ(figures.receivedBytes, 2048u + 128u);
    EXPECT_EQ(figures.sentBytes, 1024u);

    meter.restart(true);
    // The time goes back to t0, before the last reading, so restart() must have dropped that
    // reading as well as the totals.
    figures = meter.add({4096, 512}, t0);
    EXPECT_EQ(figures.receivedBytes, 4096u);
    EXPECT_EQ(figures.sentBytes, 512u);
    EXPECT_EQ(figures.inputKilobits, 0) << "no speed without a reading before";
}

}  // namespace
