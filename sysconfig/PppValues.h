#pragma once
// Checks on every value that goes into the PPP daemon's files. A value that
// passes can't add an option, a line or a chat step, however it is quoted.

#include <cstdint>
#include <string>
#include <string_view>

#include "sysconfig/NetPrefDigests.h"

namespace sysconfig {

inline constexpr std::size_t kMaxAccessPointNameOctets = 100;
inline constexpr std::size_t kMaxAccountTextOctets = 255;
inline constexpr std::size_t kMaxDomainNameOctets = 253;

// Empty, or dot-separated labels of letters, digits and inner hyphens (at
// most 63 octets each, 100 in all), none of which is a chat keyword.
bool PppIsValidAccessPointName(std::string_view apn);

// A DNS search domain: dot-separated labels of letters, digits and inner
// hyphens, at most 63 octets each and 253 in all.
bool PppIsValidDomainName(std::string_view name);

// A login or password: UTF-8, at most 255 octets, no quote of either kind,
// no line break or other control character.
bool PppIsValidAccountText(std::string_view text);

// A device name under /dev: letters, digits, ".", "_", "-"; not starting
// with "."; at most 64 octets.
bool PppIsValidDeviceName(std::string_view name);

// A service id usable in a file name: letters, digits, "-" and "_".
bool PppIsValidFileID(std::string_view id);

// An absolute path without quotes, backslashes, spaces or control
// characters, so it can stand inside both the daemon's and the shell's
// quoting.
bool PppIsSafePath(std::string_view path);

// A validated text in the daemon's double quotes, backslashes escaped.
std::string PppQuote(std::string_view text);

// -50 unless the digest's account name, password and access point name pass.
std::int32_t PppValidateDigest(const PPPDigest& digest);

}  // namespace sysconfig
