#pragma once
// The byte stream between the application and the privileged helper tool on
// its standard input and output (one UNIX stream socket):
//
//   client -> tool: the 32-byte authorization block, then one request frame,
//                   then the client shuts down its sending direction;
//   tool -> client: one response frame, then one descriptor message for each
//                   descriptor the response lists under kPrivExecFDsKey.
//
// A frame is a 4-byte length in host byte order followed by exactly that many
// bytes of an XML property list whose root is a dictionary.
//
// Linux has no authorization service whose external form could travel in the
// block, so the block is kept for the sake of the stream's layout and holds 32
// zero bytes. The tool refuses any other block: it would mean the two sides
// disagree about the stream. Who may change the configuration the tool
// decides itself, for the process that started it (PrivExecAuthority.h).

#include <array>
#include <cstddef>
#include <cstdint>

namespace sysconfig {

inline constexpr std::size_t kPrivExecAuthorizationSize = 32;
using PrivExecAuthorization = std::array<std::uint8_t, kPrivExecAuthorizationSize>;
inline constexpr PrivExecAuthorization kPrivExecAuthorizationStandIn{};

inline constexpr std::uint32_t kPrivExecMaxFrameBytes = 1024 * 1024;
// At most this many descriptors travel with one response.
inline constexpr std::size_t kPrivExecMaxDescriptors = 64;

inline constexpr const char* kPrivExecErrorNumberKey = "PrivExec.ErrorNumber";
inline constexpr const char* kPrivExecFDsKey = "PrivExec.FDs";

// Authorization refused and cancelled; their exit statuses are 2 and 3.
inline constexpr std::int32_t kPrivExecAuthorizationDenied = -60005;
inline constexpr std::int32_t kPrivExecAuthorizationCanceled = -60006;

// The tool's exit status for a status of the run, and back: the exit status
// tells about the transport and the tool's start only, never the command's
// result (that travels in the response).
int PrivExecErrorToVantrelResult(std::int32_t status);
std::int32_t PrivExecVantrelResultToError(int exitStatus);

}  // namespace sysconfig
