#pragma once
// The qmi_ calls beyond the connect path: one user-client method each, with
// the structure sizes the driver expects. Each answers dc_ioctl's result
// (0 success, 1 driver failure, 4 invalid argument, 6 no device, 9 not open).

#include <cstddef>
#include <cstdint>

#include "sorvik/sorvik.h"

namespace sorvik {

inline constexpr std::size_t kQmiProfileSize = 1164;
inline constexpr std::size_t kQmiProfileEntrySize = 258;

}  // namespace sorvik

extern "C" {
SORVIK_EXPORT int dc_cdc_encapsulated_send(void* device, const void* message, size_t size);
SORVIK_EXPORT int dc_cdc_encapsulated_get(void* device, void* response, size_t* size);
SORVIK_EXPORT int dc_cdc_encapsulated_wait(void* device);
SORVIK_EXPORT int qmi_event_wait(void* device, unsigned char event[28]);
SORVIK_EXPORT int qmi_event_register(void* device, uint32_t mask, uint32_t* status);
SORVIK_EXPORT int qmi_event_unregister(void* device);
SORVIK_EXPORT int qmi_get_svc_versions(void* device, unsigned char versions[40]);
SORVIK_EXPORT int qmi_get_conn_rate(void* device, unsigned char rate[16]);
SORVIK_EXPORT int qmi_get_conn_stats(void* device, uint8_t selector, unsigned char statistics[24]);
SORVIK_EXPORT int qmi_go_dormant(void* device);
SORVIK_EXPORT int qmi_profile_create(void* device, const unsigned char profile[1164], uint16_t type, uint16_t value,
                                     uint16_t* profileID);
SORVIK_EXPORT int qmi_profile_modify(void* device, const unsigned char profile[1164], uint16_t profileID,
                                     uint16_t type);
SORVIK_EXPORT int qmi_profile_delete(void* device, uint16_t profileID);
// `entries` holds room for `wanted` entries of 258 bytes; `count` gets how
// many came.
SORVIK_EXPORT int qmi_profile_get_list(void* device, uint8_t type, uint8_t wanted, unsigned char* entries,
                                       uint8_t* count);
SORVIK_EXPORT int qmi_profile_get(void* device, uint16_t profileID, unsigned char profile[1164]);
SORVIK_EXPORT int qmi_profile_get_default(void* device, uint8_t type, unsigned char profile[1164]);
SORVIK_EXPORT int qmi_get_runtime_settings(void* device, uint32_t selector, unsigned char settings[860]);
// The second of the driver's three values first, then the first, then (when
// asked) the third.
SORVIK_EXPORT int qmi_get_conn_duration(void* device, uint32_t* first, uint32_t* second, uint32_t* third);
SORVIK_EXPORT int qmi_get_conn_data_bearer(void* device, unsigned char bearer[12]);
SORVIK_EXPORT int qmi_get_webui_conn_state(void* device, uint8_t* state);
SORVIK_EXPORT int qmi_svc_enable(void* device);
SORVIK_EXPORT void qmi_svc_disable(void* device);
}
