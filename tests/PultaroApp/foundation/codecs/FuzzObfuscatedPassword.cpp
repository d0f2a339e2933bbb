// Stored passwords come from files: decoding any text must not fault, and
// only the very text the encoder writes for a password decodes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "PultaroApp/foundation/codecs/ObfuscatedPassword.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace op = pn::ObfuscatedPassword;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = op::defaultDecode(text);
    if (decoded && op::defaultEncode(*decoded) != text) abort();
    return 0;
}
