#pragma once
// Status codes of the network-preferences store. They keep the numbers of the
// configuration framework whose store this one stands in for, so that callers
// can pass them on unchanged as "the framework's error".

#include <cstdint>

namespace netprefs {

inline constexpr std::int32_t kOK = 0;
inline constexpr std::int32_t kFailed = 1001;           // failed without a more precise reason
inline constexpr std::int32_t kInvalidArgument = 1002;  // malformed path or value
inline constexpr std::int32_t kAccessError = 1003;      // the store's file or folder can't be read or written
inline constexpr std::int32_t kNoKey = 1004;            // nothing (or no dictionary) at the path
inline constexpr std::int32_t kPrefsBusy = 3002;        // locked by someone else past the wait allowed
inline constexpr std::int32_t kStale = 3005;            // the file changed since it was read
inline constexpr std::int32_t kMaxLink = 3006;  // links loop, or need more follows than a lookup may make
inline constexpr std::int32_t kDamaged = 3100;  // the store file is not a store; it is kept aside

// A short English description, for tools and diagnostics.
const char* statusText(std::int32_t status);

}  // namespace netprefs
