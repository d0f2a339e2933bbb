// Any config.ini text the reader takes, and a section, key and value to set
// in it: the lookups answer without fault, and a setting the writer accepts
// reads back as written and never changes the file's sections.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Sorvik/SDKSource/Public/IniText.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(16);
    const std::string key = input.ConsumeRandomLengthString(16);
    const std::string value = input.ConsumeRandomLengthString(32);
    const std::string text = input.ConsumeRemainingBytesAsString();
    if (text.size() > sorvik::ini::kMaxFileSize) return 0;  // the reader refuses it unread

    const std::vector<std::string> sections = sorvik::ini::sectionNames(text);
    for (const std::string& name : sections) (void)sorvik::ini::findValue(text, name, key);
    (void)sorvik::ini::findValue(text, section, key);

    if (!sorvik::ini::writable(section, key, value)) return 0;
    const std::string written = sorvik::ini::withValue(text, section, key, value);
    require(sorvik::ini::findValue(written, section, key) == value);
    std::vector<std::string> expected = sections;
    if (sorvik::ini::sectionNames(written) != expected) {
        expected.push_back(section);
        require(sorvik::ini::sectionNames(written) == expected);
    }
    return 0;
}
