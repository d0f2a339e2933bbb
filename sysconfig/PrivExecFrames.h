#pragma once
// Frames of the helper's stream (PrivExecProtocol.h) on a descriptor, and the
// descriptors that follow a response. Functions answer 0 or a status: -50 for
// a frame of length 0 or a body that is not a dictionary, -108 for a frame
// over kPrivExecMaxFrameBytes (refused before its body is read) or no memory,
// errno values from the descriptor (EPIPE for an early end).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/plist/PropertyList.h"
#include "sysconfig/UnixIO.h"

namespace sysconfig {

// The checks of a frame, usable on bytes in memory.
std::int32_t PrivExecCheckFrameLength(std::uint32_t length);
std::int32_t PrivExecParseFrameBody(std::string_view body, plist::Dictionary& dictionary);
// Length and body in one buffer; -50 when the dictionary can't be written
// faithfully, -108 when it would make a frame the reader refuses.
std::int32_t PrivExecEncodeFrame(const plist::Dictionary& dictionary, std::string& frame);

std::int32_t WriteDictionaryToDescriptor(const plist::Dictionary& dictionary, int fd);
// A deadline bounds the reads on a non-blocking descriptor (UnixIO.h).
std::int32_t CopyDictionaryFromDescriptor(int fd, plist::Dictionary& dictionary,
                                          UnixIODeadline deadline = kUnixIONoDeadline);
// The tool's request: one frame that must be the whole rest of the stream
// (-50 when bytes follow it, as a client never sends more). `request` stays
// empty on failure.
std::int32_t CopyRequestDictionaryFromDescriptor(int fd, plist::Dictionary& request);

// The frame, then one descriptor message per element of kPrivExecFDsKey, in
// order. EINVAL, before anything is written, when that value is not an array
// of 32-bit descriptor numbers or lists more than kPrivExecMaxDescriptors.
std::int32_t WriteDictionaryAndDescriptors(const plist::Dictionary& dictionary, int fd);
// The frame, then as many descriptors as its kPrivExecFDsKey lists; the list
// is rewritten to the descriptors received. 5401 when the list is not an
// array, EINVAL when it is longer than kPrivExecMaxDescriptors. On failure
// every descriptor received so far is closed and `dictionary` stays empty.
std::int32_t CopyDictionaryTranslatingDescriptors(int fd, plist::Dictionary& dictionary,
                                                  UnixIODeadline deadline = kUnixIONoDeadline);

// Closes every descriptor listed under kPrivExecFDsKey (none when absent).
void PrivExecCloseDescriptorArray(const plist::Dictionary& dictionary);

// The response's kPrivExecErrorNumberKey; -4960 when it is missing or not a
// signed 32-bit integer.
std::int32_t PrivExecGetErrorFromResponse(const plist::Dictionary& response);

}  // namespace sysconfig
