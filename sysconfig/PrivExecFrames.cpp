/*
 * Carries property-list dictionaries over a stream descriptor as a 32-bit length followed by an
 * XML body, and moves open descriptors along behind such a frame. Writers encode and check the
 * frame before its first byte goes out; readers check the length, reserve memory, read the body
 * and parse it. The variants with descriptors build on the plain ones: the list under
 * kPrivExecFDsKey tells the reader how many descriptor messages to fetch after the frame, so both
 * ends must keep that order. A failure may leave the stream in the middle of a frame.
 */
#include "sysconfig/PrivExecFrames.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/UnixIO.h"

namespace sysconfig {

namespace {

// Takes 0 to 2147483647, so the cast to int loses nothing; -1 or 2147483648 gives nullopt. Whether
// the number is open is not checked.
std::optional<int> descriptorNumber(const plist::Value& value) {
    const std::optional<std::int64_t> number = value.asInteger();
    if (!number || *number < 0 || *number > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<int>(*number);
}

// The listed descriptors, or nullopt when the list is malformed.
std::optional<std::vector<int>> listedDescriptors(const plist::Dictionary& dictionary) {
    std::vector<int> fds;
    auto found = dictionary.find(kPrivExecFDsKey);
    if (found == dictionary.end()) return fds;
    const plist::Array* list = found->second.asArray();
    if (list == nullptr || list->size() > kPrivExecMaxDescriptors) return std::nullopt;
    for (const auto& element : *list) {
        const std::optional<int> fd = descriptorNumber(element);
        if (!fd) return std::nullopt;
        fds.push_back(*fd);
    }
    return fds;
}

// 0 when the stream ends here, -50 when more bytes follow.
std::int32_t expectEndOfStream(int fd) {
    // On a blocking descriptor this waits until the peer closes or shuts down its sending side, or
    // sends a byte, which is then consumed.
    char extra = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &extra, 1);
        if (n == 0) return kNoErr;
        if (n > 0) return kParamErr;
        if (errno != EINTR) return errno;
    }
}

}  // namespace

std::int32_t PrivExecCheckFrameLength(std::uint32_t length) {
    if (length == 0) return kParamErr;
    // A length equal to the limit passes. Checking it first keeps a bare length word from making
    // the reader reserve up to 4 GiB.
    if (length > kPrivExecMaxFrameBytes) return kMemFullErr;
    return kNoErr;
}

std::int32_t PrivExecParseFrameBody(std::string_view body, plist::Dictionary& dictionary) {
    dictionary.clear();
    plist::ReadResult read = plist::readXml(body);
    if (!read) return kParamErr;
    plist::Dictionary* root = read.value->asDictionary();
    if (root == nullptr) return kParamErr;
    dictionary = std::move(*root);
    return kNoErr;
}

std::int32_t PrivExecEncodeFrame(const plist::Dictionary& dictionary, std::string& frame) {
    frame.clear();
    const plist::Value root(dictionary);
    if (!plist::checkWritable(root).empty()) return kParamErr;
    const std::string body = plist::writeXml(root);
    if (body.size() > kPrivExecMaxFrameBytes) return kMemFullErr;
    const auto length = static_cast<std::uint32_t>(body.size());
    frame.resize(sizeof length);
    // The length is in the host's byte order, which suits two ends on one machine: a body of 300
    // bytes is preceded by 2C 01 00 00 on a little-endian host and makes a frame of 304 bytes.
    std::memcpy(frame.data(), &length, sizeof length);
    frame += body;
    return kNoErr;
}

std::int32_t WriteDictionaryToDescriptor(const plist::Dictionary& dictionary, int fd) {
    std::string frame;
    if (std::int32_t status = PrivExecEncodeFrame(dictionary, frame); status != kNoErr) return status;
    return UnixIOWrite(fd, frame.data(), frame.size());
}

std::int32_t CopyDictionaryFromDescriptor(int fd, plist::Dictionary& dictionary, UnixIODeadline deadline) {
    dictionary.clear();
    std::uint32_t length = 0;
    if (std::int32_t status = UnixIORead(fd, &length, sizeof length, nullptr, deadline); status != 0)
        return status;
    if (std::int32_t status = PrivExecCheckFrameLength(length); status != kNoErr) return status;
    std::string body;
    try {
        body.resize(length);
    } catch (const std::bad_alloc&) {
        return kMemFullErr;
    }
    if (std::int32_t status = UnixIORead(fd, body.data(), body.size(), nullptr, deadline); status != 0)
        return status;
    return PrivExecParseFrameBody(body, dictionary);
}

std::int32_t CopyRequestDictionaryFromDescriptor(int fd, plist::Dictionary& request) {
    std::int32_t status = CopyDictionaryFromDescriptor(fd, request);
    if (status == kNoErr) status = expectEndOfStream(fd);
    if (status != kNoErr) request.clear();
    return status;
}

std::int32_t WriteDictionaryAndDescriptors(const plist::Dictionary& dictionary, int fd) {
    const std::optional<std::vector<int>> fds = listedDescriptors(dictionary);
    if (!fds) return EINVAL;
    if (std::int32_t status = WriteDictionaryToDescriptor(dictionary, fd); status != kNoErr) return status;
    // The frame is out by now, so a failure here leaves the reader expecting descriptors that do
    // not come; the stream can't be used for another frame.
    for (int each : *fds) {
        if (std::int32_t status = UnixIOWriteDescriptor(fd, each); status != 0) return status;
    }
    return kNoErr;
}

std::int32_t CopyDictionaryTranslatingDescriptors(int fd, plist::Dictionary& dictionary,
                                                  UnixIODeadline deadline) {
    dictionary.clear();
    plist::Dictionary received;
    if (std::int32_t status = CopyDictionaryFromDescriptor(fd, received, deadline); status != kNoErr)
        return status;
    auto found = received.find(kPrivExecFDsKey);
    if (found == received.end()) {
        dictionary = std::move(received);
        return kNoErr;
    }
    const plist::Array* sent = found->second.asArray();
    if (sent == nullptr) return kKeyPathNotDictionaryErr;
    if (sent->size() > kPrivExecMaxDescriptors) return EINVAL;
    plist::Array ours;
    // Just the length of the sent list counts, as its numbers belong to the sender's process: a
    // list of 7 and 9 may become 3 and 4 here.
    for (std::size_t i = 0; i < sent->size(); ++i) {
        int descriptor = -1;
        if (std::int32_t status = UnixIOReadDescriptor(fd, descriptor, deadline); status != 0) {
            for (const auto& each : ours) ::close(static_cast<int>(*each.asInteger()));
            return status;
        }
        ours.emplace_back(descriptor);
    }
    found->second = plist::Value(std::move(ours));
    dictionary = std::move(received);
    return kNoErr;
}

// Elements that are not descriptor numbers are skipped. The list keeps its numbers after the
// close, so call this once per response: a second call would hit whatever has since been opened
// under them.
void PrivExecCloseDescriptorArray(const plist::Dictionary& dictionary) {
    auto found = dictionary.find(kPrivExecFDsKey);
    const plist::Array* list = found == dictionary.end() ? nullptr : found->second.asArray();
    if (list == nullptr) return;
    for (const auto& element : *list) {
        if (const std::optional<int> fd = descriptorNumber(element)) ::close(*fd);
    }
}

std::int32_t PrivExecGetErrorFromResponse(const plist::Dictionary& response) {
    auto found = response.find(kPrivExecErrorNumberKey);
    if (found == response.end()) return kCoreFoundationUnknownErr;
    const std::optional<std::int64_t> number = found->second.asInteger();
    // The range is checked before narrowing: 4294967296 would otherwise be cut to 0 and pass for
    // success.
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max()) {
        return kCoreFoundationUnknownErr;
    }
    return static_cast<std::int32_t>(*number);
}

}  // namespace sysconfig
