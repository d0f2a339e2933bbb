// The tool's request reader and validator on arbitrary bytes: what follows
// the authorization block on the tool's standard input (a length, a body).
// Whatever passes is read into dial-up settings as the tool would.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "sysconfig/PrivExecFrames.h"
#include "vantrel/DialupSettings.h"
#include "vantrel/RequestValidator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::FILE* const discard = std::fopen("/dev/null", "w");
    std::uint32_t length = 0;
    if (size < sizeof length) return 0;
    std::memcpy(&length, data, sizeof length);
    if (sysconfig::PrivExecCheckFrameLength(length) != 0 || size - sizeof length < length) return 0;

    plist::Dictionary request;
    const std::string_view body(reinterpret_cast<const char*>(data) + sizeof length, length);
    if (sysconfig::PrivExecParseFrameBody(body, request) != 0) return 0;

    const vantrel::PortLookup ports = [](const std::string& name) {
        return name == "lo" || name == "ttyUSB0";
    };
    if (!vantrel::VantrelValidateRequest(request, ports)) return 0;
    if (request.find("cmd") == request.end()) {
        vantrel::VantrelReadDialupRequest(request, discard);
    } else if (auto order = request.find("ServiceOrder"); order != request.end()) {
        vantrel::VantrelValidateServiceOrder(*order->second.asArray(), {"7", "9"});
    }
    return 0;
}
