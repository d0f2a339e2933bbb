// Packed septets from modems (USSD answers, SIM texts, SMS user data) and
// their hex form: unpacking and decoding must take any input.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "PultaroApp/foundation/codecs/Gsm7.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace gsm7 = pn::gsm7;
    const auto septets = gsm7::unpack(std::span(data, size));
    if (septets.size() != size * 8 / 7) abort();
    const std::u16string text = gsm7::toUtf16(septets);
    gsm7::toUtf16(std::span(data, size));  // raw bytes, values above 127 included
    gsm7::decodeHex(std::string_view(reinterpret_cast<const char*>(data), size));
    // What decoding gives is all encodable, so it maps back without loss.
    if (gsm7::fromUtf16(text).unencodable != 0) abort();
    return 0;
}
