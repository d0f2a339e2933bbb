// Both Base64 readers over arbitrary text: the strict one must stay inside the
// size it announces, and re-encoding what the tolerant one read must read back.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "PultaroApp/foundation/codecs/Base64.h"
#include "PultaroApp/foundation/codecs/Base64Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t announced = pn::Base64DecodedLength(text);
    std::vector<uint8_t> exact(announced);
    if (pn::DecodeBase64(text, exact.data(), exact.size()) != announced) abort();
    uint8_t small[2];
    pn::DecodeBase64(text, small, sizeof small);

    const std::vector<uint8_t> tolerant = pn::dataWithBase64EncodedString(text);
    if (pn::dataWithBase64EncodedString(pn::base64EncodingWithLineLength(tolerant, 76)) != tolerant) abort();
    return 0;
}
