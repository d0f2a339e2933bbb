/*
 * Exchanges requests and replies with a PPP controller over a Unix stream socket. PPPInit supplies
 * the descriptor and PPPDispose closes it. The calls in between pack their arguments and go
 * through PPPExec, which writes a header, the service ID and the data, then reads back a header,
 * the echoed ID and a body. Reply bodies are malloc'd and released with free. Results are 0, an
 * errno value, -1 for a malformed reply, or the controller's own result word.
 */
#include "Sorvik/PppControllerClient.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "Sorvik/Environment.h"

namespace sorvik {

// An empty variable counts as unset, the same test makePppController() applies, so both agree on
// whether the default path is in use.
const char* pppControllerPath() {
    const char* own = environmentValue("SORVIK_PPP_CONTROLLER");
    return own != nullptr && *own != '\0' ? own : kPppControllerPath;
}

}  // namespace sorvik

namespace {

// One exchange at a time: the client's thread and the timer's thread share
// the socket, and a reply must go to the request it answers.
std::mutex exchangeMutex;

int writen(int fd, const void* data, std::size_t length) {
    const auto* bytes = static_cast<const char*>(data);
    while (length > 0) {
        // send may take only part of the data, so the loop goes on from the first byte not yet
        // sent. MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE, which
        // would by default end the process.
        const ssize_t written = ::send(fd, bytes, length, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return -1;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Reads up to `length` bytes, stopping early only at the end of the stream;
// the count read, or -1.
ssize_t readn(int fd, void* data, std::size_t length) {
    auto* bytes = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::read(fd, bytes + done, length - done);
        if (got < 0 && errno == EINTR) continue;
        // The receive timeout set in PPPInit also ends here, with errno EAGAIN.
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// Reads exactly `length` bytes: 0, or the failure as PPPExec answers it.
int readExactly(int fd, void* data, std::size_t length) {
    const ssize_t got = readn(fd, data, length);
    if (got < 0) {
        // errno is saved before fprintf, which may change it.
        const int error = errno;
        std::fprintf(stderr, "PPPExec read() failed: error=%s\n", std::strerror(error));
        return error;
    }
    // The stream ended too early. There is no errno for that, so the answer is -1.
    if (static_cast<std::size_t>(got) != length) {
        std::fprintf(stderr, "PPPExec read() failed: insufficent data, read=%d\n", static_cast<int>(got));
        return -1;
    }
    return 0;
}

// Hands the status back unchanged, so each call can report and return in one expression.
int reportFailure(const char* name, int status) {
    if (status != 0) std::fprintf(stderr, "PPPExec(%s) failed: status = %d\n", name, status);
    return status;
}

}  // namespace

extern "C" {

int PPPInit(int* socketOut) {
    if (socketOut == nullptr) return EINVAL;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const char* path = sorvik::pppControllerPath();
    // The path must leave room for its terminator: on Linux `sun_path` has 108 bytes, so 107
    // characters is the longest accepted. The strcpy below relies on this test.
    if (std::strlen(path) >= sizeof address.sun_path) {
        ::close(fd);
        return ENAMETOOLONG;
    }
    std::strcpy(address.sun_path, path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // Saved before close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        return error;
    }
    // A controller that stops answering fails the call instead of holding
    // the client's thread and the timer's for good.
    const timeval patience{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    *socketOut = fd;
    return 0;
}

int PPPDispose(int socket) { return ::close(socket) == 0 ? 0 : errno; }

int PPPExec(int socket, const char* serviceID, uint32_t type, const void* data, uint32_t length, void** reply,
            uint32_t* replyLength) {
    using namespace sorvik;
    // The outputs are cleared before anything can fail, so a caller may free the reply after any
    // error.
    if (reply != nullptr) *reply = nullptr;
    if (replyLength != nullptr) *replyLength = 0;
    PppMessageHeader header{};
    const std::size_t idLength = serviceID != nullptr ? std::strlen(serviceID) : 0;
    if (idLength > kMaxReplyLink) return EINVAL;
    // A null service ID and an empty one differ: null sends no flag and kNoLink, while an empty
    // one sends the flag with length 0.
    header.flags = serviceID != nullptr ? kUseServiceID : 0;
    header.type = static_cast<std::uint16_t>(type);
    header.link = serviceID != nullptr ? static_cast<std::uint32_t>(idLength) : kNoLink;
    header.length = data != nullptr ? length : 0;

    // Held from the first byte written to the last byte read, because requests and replies on the
    // stream are paired only by their order.
    std::lock_guard lock(exchangeMutex);
    if (writen(socket, &header, sizeof header) != 0 || (idLength > 0 && writen(socket, serviceID, idLength) != 0) ||
        (header.length > 0 && writen(socket, data, header.length) != 0)) {
        const int error = errno;
        std::fprintf(stderr, "PPPExec write() failed: %s\n", std::strerror(error));
        return error;
    }
    // The same header variable now receives the reply, so from here on its link, length and result
    // are the controller's.
    if (const int failed = readExactly(socket, &header, sizeof header); failed != 0) return failed;
    // The reply's lengths come from the other end: bounded before anything
    // is read or allocated for them.
    const std::uint32_t echoed = serviceID != nullptr ? header.link : 0;
    if (echoed > kMaxReplyLink || header.length > kMaxReplyData) {
        std::fprintf(stderr, "PPPExec read() failed: reply too large (link %u, data %u)\n", header.link,
                     header.length);
        return -1;
    }
    // The echoed ID is not used but has to be taken off the stream. With an ID of three
    // characters, the body would otherwise begin with those three bytes.
    if (echoed > 0) {
        char discarded[kMaxReplyLink];
        if (const int failed = readExactly(socket, discarded, echoed); failed != 0) return failed;
    }
    void* body = nullptr;
    // A reply without data leaves `body` null, and the caller gets a null pointer with length 0.
    if (header.length > 0) {
        body = std::malloc(header.length);
        if (body == nullptr) return ENOMEM;
        if (const int failed = readExactly(socket, body, header.length); failed != 0) {
            std::free(body);
            return failed;
        }
    }
    if (reply != nullptr) {
        *reply = body;
        if (replyLength != nullptr) *replyLength = header.length;
    } else {
        // The body was read even though nobody wants it, so the next exchange starts at a header.
        std::free(body);
    }
    // A non-zero result can come together with a body. Callers that ask for the reply must
    // therefore free it whatever is returned, as PPPGetOption and PPPStatus do.
    return static_cast<int>(header.result);
}

int PPPConnect(int socket, const char* serviceID) {
    return reportFailure("PPP_CONNECT", PPPExec(socket, serviceID, sorvik::kPppConnect, nullptr, 0, nullptr, nullptr));
}

int PPPDisconnect(int socket, const char* serviceID) {
    return reportFailure("PPP_DISCONNECT",
                         PPPExec(socket, serviceID, sorvik::kPppDisconnect, nullptr, 0, nullptr, nullptr));
}

int PPPGetOption(int socket, const char* serviceID, uint32_t option, void** value, uint32_t* length) {
    if (value != nullptr) *value = nullptr;
    if (length != nullptr) *length = 0;
    void* reply = nullptr;
    uint32_t replyLength = 0;
    const int status = PPPExec(socket, serviceID, sorvik::kPppGetOption, &option, sizeof option, &reply, &replyLength);
    // The reply repeats the 4-byte option before the value, so 8 bytes carry a 4-byte value. With
    // 4 bytes or fewer, or when malloc fails, the status can be 0 while `value` stays null, so
    // callers must check the pointer too.
    if (status == 0 && reply != nullptr && replyLength > sizeof(uint32_t) && value != nullptr && length != nullptr) {
        const uint32_t valueLength = replyLength - sizeof(uint32_t);
        // The value gets its own block because a pointer into the middle of the reply could not be
        // passed to free.
        void* copy = std::malloc(valueLength);
        if (copy != nullptr) {
            std::memcpy(copy, static_cast<char*>(reply) + sizeof(uint32_t), valueLength);
            *value = copy;
            *length = valueLength;
        }
    }
    std::free(reply);
    return reportFailure("PPP_GETOPTION", status);
}

int PPPSetOption(int socket, const char* serviceID, uint32_t option, const void* value, uint32_t length) {
    // The limit also keeps the sum of option and value sizes from overflowing. A null value is
    // accepted only with length 0.
    if (length > sorvik::kMaxReplyData || (value == nullptr && length > 0)) return EINVAL;
    // The option goes in front of the value in one block: a 4-byte value makes 8 bytes of data.
    std::vector<char> data(sizeof option + length);
    std::memcpy(data.data(), &option, sizeof option);
    if (length > 0) std::memcpy(data.data() + sizeof option, value, length);
    return reportFailure("PPP_SETOPTION", PPPExec(socket, serviceID, sorvik::kPppSetOption, data.data(),
                                                  static_cast<uint32_t>(data.size()), nullptr, nullptr));
}

int PPPStatus(int socket, const char* serviceID, void** replyOut) {
    if (replyOut != nullptr) *replyOut = nullptr;
    void* reply = nullptr;
    uint32_t length = 0;
    int status = PPPExec(socket, serviceID, sorvik::kPppStatus, nullptr, 0, &reply, &length);
    // A reply of another size is refused even if the controller reported success, so callers can
    // copy a fixed number of bytes.
    if (status == 0 && length != sorvik::kStatusReplySize) status = -1;
    // The reply passes to the caller only on success; in every other case it is freed here.
    if (status == 0 && replyOut != nullptr) {
        *replyOut = reply;
    } else {
        std::free(reply);
    }
    return reportFailure("PPP_STATUS", status);
}

// Any non-zero `enable` turns events on. The choice is carried by the message type alone, with no
// data.
int PPPEnableEvents(int socket, const char* serviceID, int enable) {
    const int status = PPPExec(socket, serviceID, enable ? sorvik::kPppEnableEvent : sorvik::kPppDisableEvent,
                               nullptr, 0, nullptr, nullptr);
    return reportFailure(enable ? "PPP_ENABLE_EVENT" : "PPP_DISABLE_EVENT", status);
}

}
