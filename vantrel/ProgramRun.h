#pragma once
// Runs a system program the tool needs (busctl, resolvconf) with a fixed
// argument vector and nothing from the caller's environment, as root when
// the tool may be: its exit status and what it printed.

#include <string>
#include <vector>

namespace vantrel {

struct ProgramRun {
    int status = -1;     // the exit status; -1 when it could not run or was killed
    std::string output;  // its standard output, cut at 64 KiB
    bool ok() const { return status == 0; }
};

// `arguments[0]` is the program's absolute path; `input` goes to its
// standard input.
ProgramRun VantrelRunProgram(const std::vector<std::string>& arguments, const std::string& input = {});

}  // namespace vantrel
