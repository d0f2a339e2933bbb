/*
 * Turns a running time into clock text and a byte count over an interval into a rate, mapping odd
 * input to defined results.
 */
#include "PultaroApp/connection/session/KVDataSessionTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

QString KVSessionDurationText(double seconds) {
    // NaN counts as zero and a negative interval as its length, so -61 s gives "0:01:01".
    double t = std::isnan(seconds) ? 0.0 : std::fabs(seconds);
    // Far beyond any session; keeps the integer conversion defined.
    t = std::min(t, static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    const auto whole = static_cast<std::int64_t>(t);
    return QString::asprintf("%lld:%02lld:%02lld", static_cast<long long>(whole / 3600),
                             static_cast<long long>((whole % 3600) / 60), static_cast<long long>(whole % 60));
}

double KVKilobitsPerSecond(std::uint64_t bytes, std::chrono::steady_clock::duration elapsed) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // Guards the division when two readings share an instant.
    if (seconds <= 0) return 0;
    return static_cast<double>(bytes) * 8.0 / 1024.0 / seconds;
}
