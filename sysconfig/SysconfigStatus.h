#pragma once
// Status codes answered by the system-configuration library: signed 32-bit,
// 0 for success. Besides these the library passes on errno values and the
// network-preferences store's own codes (platform/netprefs/NetPrefsStatus.h).

#include <cstdint>

namespace sysconfig {

inline constexpr std::int32_t kNoErr = 0;
inline constexpr std::int32_t kParamErr = -50;
inline constexpr std::int32_t kMemFullErr = -108;
inline constexpr std::int32_t kCoreFoundationUnknownErr = -4960;  // nothing made, or an expected key missing
inline constexpr std::int32_t kKeyPathMissingErr = 5400;          // a key of a path is missing
inline constexpr std::int32_t kKeyPathNotDictionaryErr = 5401;  // not a dictionary on the path, or lossy text
inline constexpr std::int32_t kToolExitStatus1Err = 5361;       // the helper tool ended with status 1 ...
inline constexpr std::int32_t kToolExitStatus4Err = 5364;       // ... to 4, or by a signal
inline constexpr std::int32_t kUnsuitableToolFolderErr = 5370;  // a folder that can't hold a setuid tool
// The configuration is saved (the store and the secret store), but what the
// PPP daemon reads is not all as it says: a service that failed to render
// has no files, or the switch of the files is finished by the next writer.
// Every other failure of a commit means nothing was saved.
inline constexpr std::int32_t kSavedNotAppliedErr = 5380;

}  // namespace sysconfig
