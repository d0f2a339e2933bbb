// The NDIS library's own line to the modem's control port: one AT command at
// a time, each answered within a time-out. Not thread-safe: the library
// serialises its calls.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace ndis {

class AtChannel {
  public:
    AtChannel() = default;
    ~AtChannel() { close(); }
    AtChannel(const AtChannel&) = delete;
    AtChannel& operator=(const AtChannel&) = delete;

    // Opens the terminal raw; false (logged) when it can't.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Writes the line with a CR and reads up to its final result (OK, ERROR,
    // +CME ERROR, NO CARRIER). The answer when it ended with OK; none on any
    // other result, after the time-out, on a hang-up (the channel then
    // closes) or when the answer outgrows 16 KB.
    std::optional<std::string> command(const std::string& line,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(5));

  private:
    int fd_ = -1;
};

}  // namespace ndis
