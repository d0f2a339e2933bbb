#pragma once
// Conversions between the digests' binary forms and the entities' texts.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plist/PropertyList.h"
#include "sysconfig/NetPrefDigests.h"

namespace sysconfig {

// Six groups of two lower-case hexadecimal digits joined by colons.
std::string NetPrefUtilCreateStringWithMacAddress(const MacAddress& address);
// Parses "xx:xx:xx:xx:xx:xx" (groups of one or two hexadecimal digits, at most
// 17 characters, nothing after); -1 unless all six groups are read.
std::int32_t NetPrefUtilStringToMacAddress(const std::string& text, MacAddress& address);

// Dotted text of an IPv4 address given in network byte order.
std::string NetPrefUtilCreateStringWithInetAddress(std::uint32_t address);
plist::Array NetPrefUtilCreateArrayWithInetAddresses(const std::vector<std::uint32_t>& addresses);

// The password as stored in the PPP entity: its UTF-16 code units in host
// byte order, two bytes each, no terminator; 5401 for text that is not UTF-8.
std::int32_t NetPrefUtilCopyEncodedPPPPassword(const std::string& password, plist::Data& encoded);
// The reverse; 5401 for data that is not whole, well-formed UTF-16.
std::int32_t NetPrefUtilDecodePPPPassword(const plist::Data& encoded, std::string& password);

}  // namespace sysconfig
