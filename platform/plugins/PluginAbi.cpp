// Linked into every plugin: the build it belongs to, which the loader checks
// before it calls anything whose types it shares with the program.
#include "platform/plugins/PluginLibrary.h"

extern "C" __attribute__((visibility("default"))) const char* pultaro_plugin_abi() { return PN_PLUGIN_ABI; }
