#pragma once
// The installed helper tool and its repair.
//
// The install rules put two copies of the tool under the install prefix: the
// template (root-owned, mode 0555, not setuid) and the working copy in
// <prefix>/libexec/pultaro (root-owned, mode 04555), together with the
// installer program. Before each privileged run the application checks the
// working copy against the template; when it is not valid (missing, replaced,
// stale, or its setuid bit lost) the application runs the installer through
// pkexec, which asks for an administrator's password and copies the template
// again. This takes the place of a tool that repairs its own setuid bit on
// its first run. Nothing is copied from, or run out of, a folder the user can
// write: the installer takes no arguments (its paths are compiled in) and
// refuses a template that is not owned by root and closed to other writers.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

namespace sysconfig {

struct VantrelInstallation {
    std::string toolPath;       // the working copy
    std::string templatePath;   // what it is checked against and copied from
    std::string installerPath;  // run as root to copy the template
    std::string elevatorPath = "/usr/bin/pkexec";
    uid_t owner = 0;  // of the working copy and the template
    // Whether a folder's volume ignores the setuid bit; PrivExecIsFolderIgnoringSetUID.
    std::function<std::int32_t(const std::string& folder, bool& ignoring)> isFolderIgnoringSetUID;
};

// The working copy is valid when it is a regular file owned by `owner` with
// mode exactly 04555 and the template's size and modification time (whole
// seconds), in a folder of `owner` that its group and others can't write.
// A missing copy is not valid; a template that can't be examined is its
// errno.
std::int32_t PrivExecCheckVantrel(const std::string& templatePath, const std::string& toolPath, uid_t owner,
                                  bool& valid);

// Whether the folder's volume is mounted without setuid support.
std::int32_t PrivExecIsFolderIgnoringSetUID(const std::string& folder, bool& ignoring);

// `toolPath` receives the working copy's path once it is valid, repairing it
// when needed. 5370 when its folder's volume ignores the setuid bit (nothing
// is run); the repair's status when it fails; EPERM when the copy is still
// not valid afterwards.
std::int32_t PrivExecCopyVantrelPathAndCheck(const VantrelInstallation& installation, std::string& toolPath);

// Runs the installer through the elevator and answers its outcome: 0, the
// installer's exit status (an errno value), -60006 when the user dismissed
// the authentication dialog (exit 126), -60005 when the authorization was
// refused or the elevator failed (127), 5364 when it ended by a signal. An
// installer that can't be run is its errno (ENOENT when missing), found
// before the elevator is started.
std::int32_t PrivExecRepairVantrel(const VantrelInstallation& installation);

// The installer's work, run as root: replaces the working copy atomically by
// a copy of the template (a temporary file in the same folder, owner and
// group set, mode 04555, the template's times, fsync, rename). An empty
// directory standing at the tool's path is removed first. EPERM for a
// template that is not a regular file owned by `owner` or that its group or
// others may write, or whose folder they may write.
std::int32_t PrivExecInstallVantrel(const std::string& templatePath, const std::string& toolPath,
                                    uid_t owner);

}  // namespace sysconfig
