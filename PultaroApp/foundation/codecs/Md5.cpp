/*
 * Hashes the whole input with OpenSSL's one-shot EVP_Digest and passes the digest bytes to
 * hexString; a failed digest throws, so no caller mistakes it for a result.
 */
#include "PultaroApp/foundation/codecs/Md5.h"

#include <openssl/evp.h>

#include <cstdint>
#include <stdexcept>

#include "PultaroApp/foundation/codecs/Hex.h"

namespace pn {

std::string MD5(std::string_view bytes) {
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 digest unavailable");
    }
    return hexString(std::span<const uint8_t>(digest, size));
}

}  // namespace pn
