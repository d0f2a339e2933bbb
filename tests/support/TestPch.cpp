// The precompiled header's own translation unit: it has no code of its own.
