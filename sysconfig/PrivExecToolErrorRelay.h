#pragma once
// The tool's standard error when its progress lines are not shown: its
// "ERROR:" lines still reach this process's standard error, so that a
// failed request says why; the rest is dropped.

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace sysconfig {

// Splits the tool's output into lines and keeps the "ERROR:" ones. A line
// longer than kMaxLineBytes is cut there.
class PrivExecToolErrorLines {
  public:
    static constexpr std::size_t kMaxLineBytes = 4096;

    // The error lines that `chunk` completes, each ending in '\n'.
    std::string take(std::string_view chunk);
    // The last line's error text when the output ended without its '\n'.
    std::string rest();

  private:
    std::string line_;
};

// A pipe whose write end becomes the tool's standard error, read by a
// thread of this process while the tool runs.
class PrivExecToolErrorRelay {
  public:
    PrivExecToolErrorRelay() = default;
    ~PrivExecToolErrorRelay() { finish(); }
    PrivExecToolErrorRelay(const PrivExecToolErrorRelay&) = delete;
    PrivExecToolErrorRelay& operator=(const PrivExecToolErrorRelay&) = delete;

    // Makes the pipe; 0 or an errno value.
    std::int32_t open();
    // The end the tool writes to; -1 before open().
    int toolEnd() const { return toolEnd_; }
    // Once the tool is started: closes the tool's end here and starts reading.
    void start();
    // Once the tool has ended: passes on what it left in the pipe and stops
    // reading, even while a process the tool started still holds its end.
    void finish();

  private:
    void relay();

    int readEnd_ = -1;
    int toolEnd_ = -1;
    int stopRead_ = -1;
    int stopWrite_ = -1;
    std::thread reader_;
};

}  // namespace sysconfig
