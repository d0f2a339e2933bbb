#pragma once
// The client of the system's PPP controller: its binary messages over a UNIX
// stream socket, a 20-byte header (flags, type, result, cookie, link length,
// data length; host byte order), the service identifier, the data.

#include <cstdint>

#include "sorvik/sorvik.h"

namespace sorvik {

inline constexpr const char* kPppControllerPath = "/var/run/pppconfd";

enum PppMessageType : std::uint16_t {
    kPppStatus = 2,
    kPppConnect = 3,
    kPppDisconnect = 5,
    kPppGetOption = 6,
    kPppSetOption = 7,
    kPppEnableEvent = 8,
    kPppDisableEvent = 9,
};

enum PppOption : std::uint32_t {
    kPppOptionDeviceName = 1,
    kPppOptionProfileText = 3,
    kPppOptionRemoteAddress = 5,
    kPppOptionAuthProtocol = 6,
};

struct PppMessageHeader {
    std::uint16_t flags;
    std::uint16_t type;
    std::uint32_t result;
    std::uint32_t cookie;
    std::uint32_t link;
    std::uint32_t length;
};
static_assert(sizeof(PppMessageHeader) == 20);

inline constexpr std::uint16_t kUseServiceID = 0x8000;
inline constexpr std::uint32_t kNoLink = 0xFFFFFFFF;
inline constexpr std::size_t kStatusReplySize = 36;
// The most a reply may carry: an identifier echoed back, and data (the
// largest is an option's value). Anything larger is not the controller.
inline constexpr std::uint32_t kMaxReplyLink = 256;
inline constexpr std::uint32_t kMaxReplyData = 65536;

// The controller's socket: $SORVIK_PPP_CONTROLLER when set, else the
// system's path.
const char* pppControllerPath();

}  // namespace sorvik

extern "C" {
SORVIK_EXPORT int PPPInit(int* socket);
SORVIK_EXPORT int PPPDispose(int socket);
SORVIK_EXPORT int PPPExec(int socket, const char* serviceID, uint32_t type, const void* data, uint32_t length,
                          void** reply, uint32_t* replyLength);
SORVIK_EXPORT int PPPConnect(int socket, const char* serviceID);
SORVIK_EXPORT int PPPDisconnect(int socket, const char* serviceID);
SORVIK_EXPORT int PPPGetOption(int socket, const char* serviceID, uint32_t option, void** value, uint32_t* length);
SORVIK_EXPORT int PPPSetOption(int socket, const char* serviceID, uint32_t option, const void* value, uint32_t length);
SORVIK_EXPORT int PPPStatus(int socket, const char* serviceID, void** reply);
SORVIK_EXPORT int PPPEnableEvents(int socket, const char* serviceID, int enable);
}
