#pragma once
// scripts/simulated-modem run by the whole-road tests with this build's folder.

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace e2etest {

// The script's standard output (its exports), and its exit status (-1 when it
// did not run or ended by a signal).
inline std::pair<std::string, int> runSimulatedModemScript(const std::vector<std::string>& arguments) {
    std::string command = PN_SOURCE_DIR "/scripts/simulated-modem --build-dir '" PN_BINARY_DIR "'";
    for (const std::string& argument : arguments) command += " " + argument;
    FILE* out = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!out) return {"", -1};
    std::string text;
    char chunk[512];
    while (std::size_t got = std::fread(chunk, 1, sizeof chunk, out)) text.append(chunk, got);
    const int status = ::pclose(out);
    return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace e2etest
