#pragma once
// Reading a file whole, the other half of whole-file replacement: an owner
// for the open descriptor and a read to the end that can be held to a bound.

#include <cstddef>
#include <limits>
#include <string>

namespace atomicfile {

// Closes the descriptor it was given (when that is not negative) as it goes,
// whichever way the reader returns.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Reads `fd` to its end, appending to `text` and retrying interrupted reads.
// Answers 0, the errno of a failed read, or EFBIG as soon as `text` would
// grow beyond `limit` bytes.
int readToEnd(int fd, std::string& text, std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace atomicfile
