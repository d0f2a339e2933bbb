// Stored passwords come from files: decoding any text must not fault, and
// whatever decodes must encode and decode to the same text again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "PultaroApp/foundation/codecs/ObfuscatedPassword.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace op = pn::ObfuscatedPassword;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = op::defaultDecode(text);
    if (decoded && decoded->find('\0') == std::string_view::npos) {
        if (op::defaultDecode(op::defaultEncode(*decoded)) != decoded) abort();
    }
    return 0;
}
