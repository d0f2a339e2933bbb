#pragma once
// The maker's QMI network driver as the library reaches it: one attached
// device with numbered user-client methods (9 to 32), each with a fixed
// structure in and out. The driver is a platform interface that this
// system's Linux does not provide: without a driver backend no device is
// ever attached, and tests give an in-process driver of their own.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "sorvik/sorvik.h"

namespace sorvik {

enum QmiMethod : std::uint32_t {
    kQmiEncapsulatedSend = 9,
    kQmiEncapsulatedGet = 10,
    kQmiEncapsulatedWait = 11,
    kQmiEventWait = 12,
    kQmiEventRegister = 13,
    kQmiEventRelease = 14,
    kQmiServiceVersions = 15,
    kQmiConnect = 16,
    kQmiDisconnect = 17,
    kQmiConnectionState = 18,
    kQmiConnectionRate = 19,
    kQmiConnectionStatistics = 20,
    kQmiGoDormant = 21,
    kQmiProfileCreate = 22,
    kQmiProfileModify = 23,
    kQmiProfileDelete = 24,
    kQmiProfileList = 25,
    kQmiProfileGet = 26,
    kQmiProfileGetDefault = 27,
    kQmiRuntimeSettings = 28,
    kQmiConnectionDuration = 29,
    kQmiDataBearer = 30,
    kQmiInterfaceName = 31,
    kQmiWebUiState = 32,
};

// The connect request (800 bytes).
struct QmiConnectRequest {
    std::uint32_t mask;
    std::uint32_t words[5];
    std::uint16_t half;
    std::uint8_t authPreference;
    std::uint8_t spare;
    char apn[256];
    char user[256];
    char password[256];
    std::uint32_t timeoutMs;
};
static_assert(sizeof(QmiConnectRequest) == 800);

// One attached driver device.
class QmiDevice {
  public:
    virtual ~QmiDevice() = default;
    // Calls one method: 0, or 1 when the driver refused it. `outSize` holds
    // the room of `out` and gets what was written.
    virtual int call(std::uint32_t method, const void* in, std::size_t inSize, void* out, std::size_t* outSize) = 0;
};

// The driver: the device attached now, or null.
class QmiDriver {
  public:
    virtual ~QmiDriver() = default;
    virtual std::shared_ptr<QmiDevice> attachedDevice() = 0;
};

// The driver the QMI type uses; none attached unless a test set one.
void setQmiDriverForTesting(std::shared_ptr<QmiDriver> driver);
std::shared_ptr<QmiDriver> qmiDriver();

}  // namespace sorvik

extern "C" {
// 0 success, 1 failure, 4 invalid argument, 6 no device, 9 not open.
SORVIK_EXPORT int dc_ioctl(void* device, uint32_t method, const void* in, size_t inSize, void* out, size_t* outSize);
SORVIK_EXPORT int qmi_connect(void* device, uint32_t mask, const void* parameters, const char* apn, const char* user,
                              const char* password, uint32_t timeoutMs, uint16_t* result);
SORVIK_EXPORT int qmi_disconnect(void* device);
SORVIK_EXPORT int qmi_get_conn_state(void* device, uint8_t* state);
SORVIK_EXPORT int qmi_get_network_interface_name(void* device, char* buffer, size_t length);
}
