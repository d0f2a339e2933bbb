// Hex text of any bytes reads without fault and writes back in its canonical form.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "PultaroApp/foundation/codecs/Hex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto bytes = pn::dataWithHexString(text);
    if (bytes.size() != (size + 1) / 2) abort();
    if (pn::dataWithHexString(pn::hexString(bytes)) != bytes) abort();
    return 0;
}
