// A terminal on the simulator's serial port, for tests that talk AT by hand.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace modemsim {

class SerialClient {
  public:
    // Opens the port raw and non-blocking; throws std::runtime_error.
    explicit SerialClient(const std::string& path);
    ~SerialClient();
    SerialClient(const SerialClient&) = delete;
    SerialClient& operator=(const SerialClient&) = delete;

    void write(std::string_view bytes);
    // Everything read until `terminator` shows up or the time is over.
    std::string readUntil(std::string_view terminator, std::chrono::milliseconds timeout);
    // Everything read during the whole time.
    std::string readFor(std::chrono::milliseconds duration);
    // Writes the line with a carriage return and reads up to a final result code or the prompt.
    std::string command(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(3));
    // True once the other side has hung up (the read ends or fails).
    bool hungUp(std::chrono::milliseconds timeout);
    void close();

  private:
    // Reads what arrives while `wantsMore` says so of the text so far, until the time is over or the
    // read ends.
    std::string readWhile(const std::function<bool(const std::string&)>& wantsMore,
                          std::chrono::milliseconds timeout);

    int fd_ = -1;
};

}  // namespace modemsim
