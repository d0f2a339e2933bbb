#pragma once
// The data session's figures as the interface shows them: the running time,
// the session's total, and the unit conversions shared with the accounting
// (1 MB = 1024 x 1024 bytes, 1 kbit = 1024 bits).

#include <QString>
#include <chrono>
#include <cstdint>

// "H:MM:SS" of the interval's absolute value, whole seconds truncated; hours
// go past 24 (90061 s is "25:01:01").
QString KVSessionDurationText(double seconds);

// The total of `megabytes` in the largest fitting unit with two decimals:
// "0 Bytes" for nothing, "512.00 KB" below 1 MB, "1023.00 MB" up to
// 1023 MB, "1.07 GB" above. KB and GB figures are rounded to three decimals
// first and then cut to two (1023.5 MB reads "1.00 GB").
QString KVSessionTrafficText(double megabytes);

double KVMegabytesFromBytes(std::uint64_t bytes);

// Kilobits per second of `bytes` moved in `elapsed`; 0 when no time passed.
double KVKilobitsPerSecond(std::uint64_t bytes, std::chrono::steady_clock::duration elapsed);
