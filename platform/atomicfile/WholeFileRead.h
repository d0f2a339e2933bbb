#pragma once
// Reading a file whole, the other half of whole-file replacement: an owner
// for the open descriptor, a read to the end that can be held to a bound, and
// the one way a settings file is read.

#include <sys/stat.h>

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

// The error of a file that is there but is not a regular file (negative, so
// that it is never taken for an errno).
inline constexpr int kNotRegularFile = -1;

struct RegularFileRead {
    int error = 0;         // 0, an errno, EFBIG beyond the limit, or kNotRegularFile
    struct stat facts {};  // the opened file's, when it could be opened
    bool opened = false;   // whether `facts` are the file's
    std::string text;      // the whole file, when `error` is 0
};

// Reads a settings file (user defaults, the network store, the secret store,
// any property-list file) whole. Something else in its place, a FIFO or a
// device, is refused at once rather than waited on or read without end; a
// file larger than `limit` bytes is refused before and while it is read.
// With `followLinks` false a symbolic link at `path` answers ELOOP.
RegularFileRead readRegularFile(const std::string& path, std::size_t limit, bool followLinks = true);

// "not a regular file", "larger than <limit> bytes" or the errno's text.
std::string readErrorText(int error, std::size_t limit);

}  // namespace atomicfile
