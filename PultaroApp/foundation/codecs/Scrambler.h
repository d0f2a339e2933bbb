#pragma once
// The scrambling of bodies uploaded to the operator's statistics and
// registration services. Each text byte is followed by a random filler byte,
// every byte is chained to the one before it by XOR, and the result is sent
// as Base64. The same text scrambles differently on every call.

#include <string>
#include <string_view>

namespace pn {

// The scrambled form: Base64 with padding, 4 * ceil(2n / 3) characters for
// n text bytes; "" for "". Throws std::runtime_error when the system cannot
// supply random bytes.
std::string scramble(std::string_view text);

// The text back from its scrambled form; "" for "".
std::string descramble(std::string_view scrambled);

// scramble, then "/" as "_", "+" as "@" and "=" as "(".
std::string encodeForWebmail(std::string_view text);

// The names the upload code knows these by.
inline std::string zorvEncode(std::string_view text) { return scramble(text); }
inline std::string zorvDecode(std::string_view scrambled) { return descramble(scrambled); }
inline std::string unscramble(std::string_view scrambled) { return descramble(scrambled); }

}  // namespace pn
