#pragma once
// libebook for the backend's sources only, and what they share over it.
// GLib's headers name a member "signals", which Qt defines as a keyword.

#pragma push_macro("signals")
#undef signals
#include <libebook/libebook.h>
#pragma pop_macro("signals")

#include <QString>

namespace platform {

// The text, which is then freed.
inline QString takeGlibText(gchar* text) {
    QString taken = QString::fromUtf8(text);
    g_free(text);
    return taken;
}

}  // namespace platform
