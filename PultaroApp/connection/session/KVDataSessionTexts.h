#pragma once
// The data session's figures as the interface shows them: the running time
// and the speed (1 kbit = 1024 bits). Its total is written by
// foundation/strings/TrafficText.h.

#include <QString>
#include <chrono>
#include <cstdint>

// "H:MM:SS" of the interval's absolute value, whole seconds truncated; hours
// go past 24 (90061 s is "25:01:01").
QString KVSessionDurationText(double seconds);

// Kilobits per second of `bytes` moved in `elapsed`; 0 when no time passed.
double KVKilobitsPerSecond(std::uint64_t bytes, std::chrono::steady_clock::duration elapsed);
