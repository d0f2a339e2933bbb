#pragma once
// libebook's headers for the backend's sources only. GLib's headers name a
// member "signals", which Qt defines as a keyword.

#pragma push_macro("signals")
#undef signals
#include <libebook/libebook.h>
#pragma pop_macro("signals")
