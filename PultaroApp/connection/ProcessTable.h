#pragma once
// The processes of the system as /proc lists them: identifier, owner and
// name. A process's name is its command name as the kernel keeps it; the
// kernel cuts that to 15 bytes, so for a name of that length the base name
// of the program it was started as stands in, when it begins with the cut
// name. /proc is read as untrusted input: every file read is bounded, and a
// process that ends while it is read is left out.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

struct ProcessRecord {
    pid_t pid = 0;
    uid_t realUid = 0;
    uid_t effectiveUid = 0;
    std::string name;
};

// The processes in order of their identifiers; nothing when the folder
// cannot be listed.
std::optional<std::vector<ProcessRecord>> readProcessTable(const std::string& procRoot = "/proc");
