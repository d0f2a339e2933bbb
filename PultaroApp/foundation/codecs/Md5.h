#pragma once
// MD5 digests as text.

#include <string>
#include <string_view>

namespace pn {

// The MD5 digest of the bytes as 32 lower-case hexadecimal digits.
std::string MD5(std::string_view bytes);

}  // namespace pn
