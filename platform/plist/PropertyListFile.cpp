// Property-list files. Writing replaces the file as a whole (see
// platform/atomicfile), so a reader sees either the old document or the new
// one, never a half-written one, even after a crash or power loss.

#include <string>

#include "platform/atomicfile/AtomicFile.h"
#include "platform/atomicfile/WholeFileRead.h"
#include "platform/plist/PropertyList.h"

namespace plist {

ReadResult readXmlFile(const std::string& path) {
    atomicfile::RegularFileRead file = atomicfile::readRegularFile(path, kMaxFileBytes);
    if (file.error != 0) {
        return {std::nullopt,
                "cannot read " + path + ": " + atomicfile::readErrorText(file.error, kMaxFileBytes)};
    }
    ReadResult result = readXml(file.text);
    if (!result) result.error = path + ": " + result.error;
    return result;
}

std::string writeXmlFile(const std::string& path, const Value& value, unsigned mode) {
    if (auto problem = checkWritable(value); !problem.empty()) {
        return "cannot write " + path + ": the value holds what XML cannot carry, at " + problem;
    }
    const std::string text = writeXml(value);
    if (text.size() > kMaxFileBytes) {
        return "cannot write " + path + ": the document would be larger than " + std::to_string(kMaxFileBytes) +
               " bytes, more than is read back";
    }
    return atomicfile::replaceFile(path, text, mode).message;
}

}  // namespace plist
