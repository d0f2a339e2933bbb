#pragma once
// The library's one way to read the environment. In a program that gained
// privileges when it started (setuid, setgid, file capabilities: the
// kernel's AT_SECURE), the environment is the less trusted caller's: every
// variable then reads as unset, and the library keeps its own paths and
// programs.

#include <optional>
#include <string>

namespace sorvik {

// The variable's value; nullptr when it is unset or the environment is ignored.
const char* environmentValue(const char* name);
// Whether the environment is ignored.
bool environmentIgnored();
// The folder of the network configuration the helper keeps:
// netprefs::systemRoot(), or its built-in folder when the environment is
// ignored.
std::string systemRoot();

// Makes the library behave as in a program started with (true) or without
// (false) privileges; std::nullopt returns to the kernel's answer.
void setEnvironmentIgnoredForTesting(std::optional<bool> ignored);

}  // namespace sorvik
