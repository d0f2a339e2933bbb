#pragma once
// scripts/simulated-modem run by the whole-road tests with this build's folder.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2etest {

// The script's standard output (its exports), and its exit status (-1 when it
// did not run or ended by a signal); what it says on standard error goes to
// `messages` when given.
inline std::pair<std::string, int> runSimulatedModemScript(const std::vector<std::string>& arguments,
                                                           std::string* messages = nullptr) {
    std::string command = PN_SOURCE_DIR "/scripts/simulated-modem --build-dir '" PN_BINARY_DIR "'";
    for (const std::string& argument : arguments) command += " " + argument;
    char errors[] = "/tmp/simulated-modem-messages-XXXXXX";
    const int errorsFile = messages ? ::mkstemp(errors) : -1;
    if (errorsFile >= 0) ::close(errorsFile);
    FILE* out = ::popen((command + " 2>" + (errorsFile >= 0 ? std::string(errors) : "/dev/null")).c_str(), "r");
    std::string text;
    int status = -1;
    if (out) {
        char chunk[512];
        while (std::size_t got = std::fread(chunk, 1, sizeof chunk, out)) text.append(chunk, got);
        const int ended = ::pclose(out);
        status = WIFEXITED(ended) ? WEXITSTATUS(ended) : -1;
    }
    if (errorsFile >= 0) {
        std::ostringstream said;
        said << std::ifstream(errors).rdbuf();
        *messages = said.str();
        ::unlink(errors);
    }
    return {text, status};
}

}  // namespace e2etest
