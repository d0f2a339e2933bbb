// Whatever the reader accepts must be writable faithfully and read back equal.

#include <cstdio>
#include <cstdlib>

#include "platform/plist/PropertyList.h"

// Refused input returns 0 and is no finding; an abort is what makes libFuzzer keep the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const plist::ReadResult first = plist::readXml({reinterpret_cast<const char*>(data), size});
    if (!first) return 0;
    // This check comes before the write because writeXml replaces what XML cannot carry, so an
    // unwritable value would otherwise surface only as a difference further down.
    if (std::string problem = plist::checkWritable(*first.value); !problem.empty()) {
        std::fprintf(stderr, "read a value that cannot be written: %s\n", problem.c_str());
        std::abort();
    }
    const plist::ReadResult second = plist::readXml(plist::writeXml(*first.value));
    if (!second) {
        std::fprintf(stderr, "written form does not read back: %s\n", second.error.c_str());
        std::abort();
    }
    if (!(*second.value == *first.value)) {
        std::fprintf(stderr, "written form reads back different\n");
        std::abort();
    }
    return 0;
}
