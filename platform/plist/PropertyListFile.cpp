// Property-list files. Writing replaces the file as a whole (see
// platform/atomicfile), so a reader sees either the old document or the new
// one, never a half-written one, even after a crash or power loss.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/atomicfile/AtomicFile.h"
#include "platform/atomicfile/WholeFileRead.h"
#include "platform/plist/PropertyList.h"

namespace plist {

namespace {

std::string errnoText(int error) { return std::strerror(error); }

}  // namespace

ReadResult readXmlFile(const std::string& path) {
    const atomicfile::Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return {std::nullopt, "cannot open " + path + ": " + errnoText(errno)};
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return {std::nullopt, "cannot stat " + path + ": " + errnoText(errno)};
    if (!S_ISREG(st.st_mode)) return {std::nullopt, path + " is not a regular file"};
    std::string text;
    // The size is a hint only (the file may change while it is read).
    constexpr off_t kReserveLimit = off_t{64} << 20;
    text.reserve(static_cast<std::size_t>(std::min(st.st_size, kReserveLimit)));
    if (const int error = atomicfile::readToEnd(fd.get(), text); error != 0) {
        return {std::nullopt, "cannot read " + path + ": " + errnoText(error)};
    }
    ReadResult result = readXml(text);
    if (!result) result.error = path + ": " + result.error;
    return result;
}

std::string writeXmlFile(const std::string& path, const Value& value, unsigned mode) {
    if (auto problem = checkWritable(value); !problem.empty()) {
        return "cannot write " + path + ": the value holds what XML cannot carry, at " + problem;
    }
    return atomicfile::replaceFile(path, writeXml(value), mode).message;
}

}  // namespace plist
