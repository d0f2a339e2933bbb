/*
 * Holds the choice of QMI driver and the one gate, dc_ioctl, through which the calls here reach an
 * attached device. The driver is process-wide state under a mutex: one set for testing, else a
 * stand-by that has no device. The connect, state and name calls check their arguments, build what
 * the driver takes and pass it to dc_ioctl, which reduces the driver's refusals to 1.
 */
#include "Sorvik/QmiLink.h"

#include <cstring>
#include <mutex>

#include "Sorvik/Internal.h"

namespace sorvik {

namespace {

class NoQmiDriver final : public QmiDriver {
  public:
    std::shared_ptr<QmiDevice> attachedDevice() override { return nullptr; }
};

std::mutex driverMutex;
std::shared_ptr<QmiDriver> testDriver;

}  // namespace

// Passing null brings back the driver without a device. Callers that already hold the earlier
// driver keep it alive through their shared pointer.
void setQmiDriverForTesting(std::shared_ptr<QmiDriver> driver) {
    std::lock_guard lock(driverMutex);
    testDriver = std::move(driver);
}

std::shared_ptr<QmiDriver> qmiDriver() {
    std::lock_guard lock(driverMutex);
    if (testDriver) return testDriver;
    static const auto none = std::make_shared<NoQmiDriver>();
    return none;
}

}  // namespace sorvik

extern "C" {

// The pointer must have been made from a QmiDevice*, since the cast back from void* can't adjust
// for a derived class. Without out, a given outSize becomes 0 on success; on failure it keeps its
// value.
int dc_ioctl(void* device, uint32_t method, const void* in, size_t inSize, void* out, size_t* outSize) {
    if (device == nullptr) return 6;
    if (out != nullptr && (outSize == nullptr || *outSize == 0)) return 4;
    size_t room = out != nullptr ? *outSize : 0;
    const int result = static_cast<sorvik::QmiDevice*>(device)->call(method, in, in != nullptr ? inSize : 0, out,
                                                                       out != nullptr ? &room : nullptr);
    if (result != 0) return 1;
    if (outSize != nullptr) *outSize = room;
    return 0;
}

int qmi_connect(void* device, uint32_t mask, const void* parameters, const char* apn, const char* user,
                const char* password, uint32_t timeoutMs, uint16_t* result) {
    // Mask and parameters go together: a mask without parameters is refused, and so are parameters
    // with a mask of 0.
    if ((mask != 0) != (parameters != nullptr) || result == nullptr) return 4;
    sorvik::QmiConnectRequest request{};
    request.mask = mask;
    // The 24 bytes run past words on purpose of the layout: 20 for words, 2 for half, and one each
    // for authPreference and spare.
    if (parameters != nullptr) std::memcpy(&request.words, parameters, 24);
    dc_strlcpy(request.apn, apn, sizeof request.apn);
    dc_strlcpy(request.user, user, sizeof request.user);
    dc_strlcpy(request.password, password, sizeof request.password);
    request.timeoutMs = timeoutMs;
    uint16_t answer = 0;
    size_t size = sizeof answer;
    const int error = dc_ioctl(device, sorvik::kQmiConnect, &request, sizeof request, &answer, &size);
    std::memset(request.password, 0, sizeof request.password);
    if (error != 0) return error;
    *result = answer;
    // The driver can accept the call and still report a failed connect. The caller then gets 1
    // with the reason in result; after a dc_ioctl error result is not written.
    return answer != 0 ? 1 : 0;
}

int qmi_disconnect(void* device) { return dc_ioctl(device, sorvik::kQmiDisconnect, nullptr, 0, nullptr, nullptr); }

int qmi_get_conn_state(void* device, uint8_t* state) {
    if (state == nullptr) return 4;
    size_t size = 1;
    return dc_ioctl(device, sorvik::kQmiConnectionState, nullptr, 0, state, &size);
}

int qmi_get_network_interface_name(void* device, char* buffer, size_t length) {
    if (buffer == nullptr || length == 0) return 4;
    size_t size = length;
    const int error = dc_ioctl(device, sorvik::kQmiInterfaceName, nullptr, 0, buffer, &size);
    // A name that fills the buffer loses its last character to the terminator. After an error size
    // still equals length, so the last byte is ended and the buffer stays a bounded string.
    buffer[size < length ? size : length - 1] = '\0';
    return error;
}

}
