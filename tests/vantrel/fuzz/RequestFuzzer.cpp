// The tool's request reader and validator on arbitrary bytes: what follows
// the authorization block on the tool's standard input (a length, a body,
// and whatever comes after). The bytes are read from a descriptor by the
// tool's own reader, so a frame followed by more bytes is refused as the
// tool refuses it. Whatever passes is read into dial-up settings as the tool
// would.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "sysconfig/PrivExecFrames.h"
#include "sysconfig/UnixIO.h"
#include "vantrel/DialupSettings.h"
#include "vantrel/RequestValidator.h"

namespace {

// An in-memory file holding one input, read from its start.
int streamOf(const std::uint8_t* data, std::size_t size) {
    static const int fd = ::memfd_create("request", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) std::abort();
    if (size > 0 && sysconfig::UnixIOWrite(fd, data, size) != 0) std::abort();
    if (::lseek(fd, 0, SEEK_SET) != 0) std::abort();
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::FILE* const discard = std::fopen("/dev/null", "w");
    plist::Dictionary request;
    if (sysconfig::CopyRequestDictionaryFromDescriptor(streamOf(data, size), request) != 0) return 0;

    const vantrel::PortLookup ports = [](const std::string& name) {
        return name == "lo" || name == "ttyUSB0";
    };
    if (!vantrel::VantrelValidateRequest(request, ports)) return 0;
    if (request.find("cmd") == request.end()) {
        vantrel::VantrelReadDialupRequest(request, discard);
    } else if (auto order = request.find("ServiceOrder"); order != request.end()) {
        vantrel::VantrelValidateServiceOrder(*order->second.asArray(), {"7", "9"});
    } else if (auto service = request.find("serviceID"); service != request.end()) {
        vantrel::VantrelValidateDialupService(*service->second.asString(), "/nonexistent-root");
    }
    return 0;
}
