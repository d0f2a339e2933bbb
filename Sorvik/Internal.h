#pragma once
// The library's exported functions that the public header leaves out: its
// logs, lists and address helpers, as the library's own sources use them.

#include <cstddef>
#include <cstdint>

#include "sorvik/sorvik.h"

extern "C" {

// Logs: the general log ("ndissdk.log", level 0), the AT read log
// ("at_read.log", level 1), the system log (levels 4 to 6).
SORVIK_EXPORT void DCLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
SORVIK_EXPORT void ShowKLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The dated logs: "<date>ErrorLog.txt" (level 0), "<date>WarningLog.txt"
// (level 1), or `file` for other levels.
SORVIK_EXPORT void VXLOG(const char* file, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
SORVIK_EXPORT void VXLOG_OutputLog(const char* text, const char* file, int level);

// The list: a header with count, head and tail; nodes start with their
// next pointer.
typedef struct list_node {
    struct list_node* next;
    void* data;
} list_node;
typedef struct list_t {
    int32_t size;
    list_node* head;
    list_node* tail;
} list_t;
typedef void (*list_release_fn)(list_node* node);

SORVIK_EXPORT list_t* list_create(void);
SORVIK_EXPORT list_node* list_node_create(void* data);
SORVIK_EXPORT list_node* list_key_create(void* key);
SORVIK_EXPORT int list_append_node(list_t* list, list_node* node);
SORVIK_EXPORT list_node* list_remove_head(list_t* list);
SORVIK_EXPORT int list_remove_node(list_t* list, void* data);
SORVIK_EXPORT void list_remove_all(list_t* list, list_release_fn release);
SORVIK_EXPORT void list_destroy(list_t** list, list_release_fn release);
SORVIK_EXPORT list_node* list_node_at(list_t* list, int index);
SORVIK_EXPORT int list_size(const list_t* list);
SORVIK_EXPORT list_t* list_copy(const list_t* list);
SORVIK_EXPORT int list_concat(list_t* first, list_t* second);

// Interface statistics (64 bytes).
typedef struct InterfaceStatistics {
    uint64_t inputPackets;
    uint64_t inputErrors;
    uint64_t outputPackets;
    uint64_t outputErrors;
    uint64_t collisions;
    uint32_t sendQueueDrops;
    uint32_t zero;
    uint64_t bytesReceived;
    uint64_t bytesSent;
} InterfaceStatistics;

SORVIK_EXPORT int getInterfaceStatics(const char* name, InterfaceStatistics* statistics);
// The last Ethernet-type interface of the system, into `buffer`; 0 when none.
SORVIK_EXPORT int MacTool_GetInterfaceName(char* buffer, size_t length);
// The interface's IPv4 address text, into `buffer`; 0 when it has none.
SORVIK_EXPORT int MacTool_GetIPAddress(const char* interfaceName, char* buffer, size_t length);
SORVIK_EXPORT const char* MacTool_BSDPathToNameExt(const char* path, char* buffer, size_t length);
SORVIK_EXPORT size_t dc_strlcpy(char* destination, const char* source, size_t size);
}

static_assert(sizeof(InterfaceStatistics) == 64);
