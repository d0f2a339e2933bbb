/*
 * Wraps the driver's numbered methods in C calls, packing the arguments into the byte layout that
 * goes to the driver and handing them to dc_ioctl. Calls whose answer has a known size go through
 * fixed, which turns a short answer into failure 1; calls with no answer, or with one of varying
 * length, use dc_ioctl directly. No state is kept here: the device pointer carries the whole
 * context, and its null check is left to dc_ioctl. Multi-byte numbers are copied in host byte
 * order.
 */
#include "Sorvik/QmiCalls.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Sorvik/QmiLink.h"

namespace {

// A call whose answer has a fixed size: anything shorter fails.
int fixed(void* device, std::uint32_t method, const void* in, std::size_t inSize, void* out, std::size_t outSize) {
    // To dc_ioctl a null out means that no answer is wanted, so a caller's missing buffer has to
    // be refused here or the call would pass for a success.
    if (out == nullptr) return 4;
    std::size_t size = outSize;
    const int result = dc_ioctl(device, method, in, inSize, out, &size);
    // The driver's own error wins. A success that wrote too little becomes 1: 8 bytes for the 16
    // of a connection rate fail, although those 8 may already be in out.
    return result == 0 && size < outSize ? 1 : result;
}

}  // namespace

extern "C" {

int dc_cdc_encapsulated_send(void* device, const void* message, size_t size) {
    if (message == nullptr || size == 0) return 4;
    return dc_ioctl(device, sorvik::kQmiEncapsulatedSend, message, size, nullptr, nullptr);
}

// Hands dc_ioctl's length rules straight to the caller: size holds the room on entry and the bytes
// written after a success, and stays as it was after a failure. A response without a size, or with
// a size of 0, gives 4.
int dc_cdc_encapsulated_get(void* device, void* response, size_t* size) {
    return dc_ioctl(device, sorvik::kQmiEncapsulatedGet, nullptr, 0, response, size);
}

int dc_cdc_encapsulated_wait(void* device) {
    return dc_ioctl(device, sorvik::kQmiEncapsulatedWait, nullptr, 0, nullptr, nullptr);
}

int qmi_event_wait(void* device, unsigned char event[28]) {
    return fixed(device, sorvik::kQmiEventWait, nullptr, 0, event, 28);
}

int qmi_event_register(void* device, uint32_t mask, uint32_t* status) {
    uint32_t answer = 0;
    const int result = fixed(device, sorvik::kQmiEventRegister, &mask, sizeof mask, &answer, sizeof answer);
    // Written on failure too; the value is then 0 unless the driver had already filled the answer.
    if (status != nullptr) *status = answer;
    return result;
}

// Clears the mask by registering 0, then releases the registration even when the first step
// failed. The first error is the one returned, so a failed release shows only after a good
// register.
int qmi_event_unregister(void* device) {
    const int result = qmi_event_register(device, 0, nullptr);
    const int released = dc_ioctl(device, sorvik::kQmiEventRelease, nullptr, 0, nullptr, nullptr);
    return result != 0 ? result : released;
}

int qmi_get_svc_versions(void* device, unsigned char versions[40]) {
    return fixed(device, sorvik::kQmiServiceVersions, nullptr, 0, versions, 40);
}

int qmi_get_conn_rate(void* device, unsigned char rate[16]) {
    return fixed(device, sorvik::kQmiConnectionRate, nullptr, 0, rate, 16);
}

int qmi_get_conn_stats(void* device, uint8_t selector, unsigned char statistics[24]) {
    return fixed(device, sorvik::kQmiConnectionStatistics, &selector, 1, statistics, 24);
}

int qmi_go_dormant(void* device) { return dc_ioctl(device, sorvik::kQmiGoDormant, nullptr, 0, nullptr, nullptr); }

int qmi_profile_create(void* device, const unsigned char profile[1164], uint16_t type, uint16_t value,
                       uint16_t* profileID) {
    if (profile == nullptr || profileID == nullptr) return 4;
    // The profile's 1164 bytes are followed by two 16-bit numbers, at 1164 and 1166, which makes
    // 1168. memcpy places them without relying on the buffer's alignment.
    unsigned char request[1168];
    std::memcpy(request, profile, sorvik::kQmiProfileSize);
    std::memcpy(request + 1164, &type, 2);
    std::memcpy(request + 1166, &value, 2);
    return fixed(device, sorvik::kQmiProfileCreate, request, sizeof request, profileID, sizeof *profileID);
}

int qmi_profile_modify(void* device, const unsigned char profile[1164], uint16_t profileID, uint16_t type) {
    if (profile == nullptr) return 4;
    unsigned char request[1168];
    std::memcpy(request, profile, sorvik::kQmiProfileSize);
    // Here the profile's number takes offset 1164 and the type moves to 1166, whereas
    // qmi_profile_create puts the type at 1164. The two layouts can't be swapped.
    std::memcpy(request + 1164, &profileID, 2);
    std::memcpy(request + 1166, &type, 2);
    uint32_t status = 0;
    return fixed(device, sorvik::kQmiProfileModify, request, sizeof request, &status, sizeof status);
}

int qmi_profile_delete(void* device, uint16_t profileID) {
    uint32_t status = 0;
    return fixed(device, sorvik::kQmiProfileDelete, &profileID, sizeof profileID, &status, sizeof status);
}

int qmi_profile_get_list(void* device, uint8_t type, uint8_t wanted, unsigned char* entries, uint8_t* count) {
    if (entries == nullptr || count == nullptr || wanted == 0) return 4;
    const uint8_t request[2] = {type, wanted};
    // One count byte, then the entries: 4 wanted entries need 1 + 4 * 258 = 1033 bytes. The vector
    // starts zeroed, so a count byte the driver never wrote reads as 0.
    std::vector<unsigned char> answer(1 + static_cast<std::size_t>(wanted) * sorvik::kQmiProfileEntrySize);
    std::size_t size = answer.size();
    const int result = dc_ioctl(device, sorvik::kQmiProfileList, request, sizeof request, answer.data(), &size);
    if (result != 0) return result;
    // The driver's count, bounded by what was asked and what came.
    const std::size_t came = size == 0 ? 0 : (size - 1) / sorvik::kQmiProfileEntrySize;
    // With 4 wanted, a count byte of 3 and 517 bytes written, came is 516 / 258 = 2, so 2 entries
    // are listed. A partly written entry is dropped by the division.
    const uint8_t listed = static_cast<uint8_t>(std::min<std::size_t>({std::size_t{answer[0]}, std::size_t{wanted}, came}));
    std::memcpy(entries, answer.data() + 1, listed * sorvik::kQmiProfileEntrySize);
    *count = listed;
    return 0;
}

int qmi_profile_get(void* device, uint16_t profileID, unsigned char profile[1164]) {
    return fixed(device, sorvik::kQmiProfileGet, &profileID, sizeof profileID, profile, sorvik::kQmiProfileSize);
}

int qmi_profile_get_default(void* device, uint8_t type, unsigned char profile[1164]) {
    return fixed(device, sorvik::kQmiProfileGetDefault, &type, 1, profile, sorvik::kQmiProfileSize);
}

int qmi_get_runtime_settings(void* device, uint32_t selector, unsigned char settings[860]) {
    return fixed(device, sorvik::kQmiRuntimeSettings, &selector, sizeof selector, settings, 860);
}

int qmi_get_conn_duration(void* device, uint32_t* first, uint32_t* second, uint32_t* third) {
    if (first == nullptr || second == nullptr) return 4;
    // Read into a local array first, so the caller's values stay untouched on failure. An answer
    // of 10, 20, 30 gives first 20, second 10 and third 30.
    uint32_t values[3] = {};
    const int result = fixed(device, sorvik::kQmiConnectionDuration, nullptr, 0, values, sizeof values);
    if (result != 0) return result;
    *first = values[1];
    *second = values[0];
    if (third != nullptr) *third = values[2];
    return 0;
}

int qmi_get_conn_data_bearer(void* device, unsigned char bearer[12]) {
    return fixed(device, sorvik::kQmiDataBearer, nullptr, 0, bearer, 12);
}

int qmi_get_webui_conn_state(void* device, uint8_t* state) {
    return fixed(device, sorvik::kQmiWebUiState, nullptr, 0, state, 1);
}

// Succeeds without reaching the driver, so even a null device gives 0.
int qmi_svc_enable(void*) { return 0; }
void qmi_svc_disable(void*) {}

}
