#pragma once
// The folder for this user's sockets: only the user may reach it, so nothing
// another user made can sit at a name we use in it.

#include <QString>

namespace pn {

// $XDG_RUNTIME_DIR when it is an absolute path to a folder of this user's
// that nobody else may enter; else "<temporary folder>/pultaro-instance-<uid>",
// made or kept for the user only (see logcore::makeOwnFolder), in
// `temporaryFolder` when that is an absolute path, else in /tmp. Empty, with
// `problem` set, when neither can be had. The name differs from the
// simulated modem's runtime folder, which takes the same fallback.
QString privateRuntimeFolder(const char* xdgRuntimeDir, const char* temporaryFolder, QString* problem = nullptr);

// The same for this process's environment and user.
QString privateRuntimeFolder(QString* problem = nullptr);

}  // namespace pn
