#pragma once
// Reading a settings file, telling apart a file that is missing, one that
// cannot be read (left alone) and one that is corrupt (set aside).

#include <chrono>
#include <string>

#include "platform/plist/PropertyList.h"

namespace platform {

struct SettingsFile {
    enum class State { Missing, Read, Unreadable, Corrupt };
    State state = State::Missing;
    plist::Dictionary values;  // when Read
    std::string problem;       // when Unreadable or Corrupt
};

SettingsFile readSettingsFile(const std::string& path);

// Renames the file to "<path>.corrupt-<UTC time>" (with "-2", "-3"... when
// that name is taken, never replacing an earlier one) and answers the new
// name, or an empty string with `error` set.
std::string setAside(const std::string& path, std::chrono::system_clock::time_point now, std::string& error);

}  // namespace platform
