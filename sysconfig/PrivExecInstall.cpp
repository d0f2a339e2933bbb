/*
 * Keeps a setuid working copy of a tool in step with its template. The calling side checks the
 * copy, and when it is not valid runs the installer through the elevator, waits for it and checks
 * again; the path is handed out only after a check has passed. The installing side verifies the
 * template and both folders, builds the copy under a temporary name and renames it into place. The
 * two sides meet in the file's attributes: the owner, mode, size and modification time that the
 * installation sets are the ones the check compares.
 */
#include "sysconfig/PrivExecInstall.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/UnixIO.h"

extern char** environ;

namespace sysconfig {

namespace {

constexpr mode_t kToolMode = S_ISUID | S_IRUSR | S_IXUSR | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH;  // 04555
// pkexec's own exit statuses: 126 when the user dismissed the authentication
// dialog, 127 when the caller is not authorized or pkexec failed.
constexpr int kElevatorDialogDismissed = 126;
constexpr int kElevatorNotAuthorized = 127;

// /opt/x/tool gives /opt/x, /tool gives / and a bare tool gives the current folder.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool closedToOthers(const struct stat& st, uid_t owner) {
    return st.st_uid == owner && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// stat follows links, so this judges the folder a link leads to. A wrong owner and a path that is
// no folder give the same EPERM.
std::int32_t checkTrustedFolder(const std::string& folder, uid_t owner) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) && closedToOthers(st, owner) ? 0 : EPERM;
}

// Removes an empty directory standing where the tool goes; anything else
// there is replaced by the rename.
std::int32_t clearToolPath(const std::string& toolPath) {
    // lstat looks at a link itself, which the rename then replaces without touching its target. A
    // folder that is not empty makes rmdir fail, and the installation stops.
    struct stat st {};
    if (::lstat(toolPath.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode) && ::rmdir(toolPath.c_str()) != 0) return errno;
    return 0;
}

std::int32_t writeCopy(int source, const struct stat& templateStat, int dest, uid_t owner) {
    if (std::int32_t status = UnixIOCopyDescriptorToDescriptor(source, dest); status != 0) return status;
    // The owner goes first: changing it clears the setuid bit.
    if (::fchown(dest, owner, templateStat.st_gid) != 0) return errno;
    if (::fchmod(dest, kToolMode) != 0) return errno;
    // The times come after the content, because writing would move the modification time that
    // PrivExecCheckVantrel compares.
    const timespec times[2] = {templateStat.st_atim, templateStat.st_mtim};
    if (::futimens(dest, times) != 0) return errno;
    return ::fsync(dest) == 0 ? 0 : errno;
}

// Makes the rename itself durable. The new copy is already in place, so a failure here is not
// reported.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::int32_t PrivExecCheckVantrel(const std::string& templatePath, const std::string& toolPath, uid_t owner,
                                  bool& valid) {
    // An answer of 0 with valid false is the ordinary case of a copy in need of repair. Since
    // whole seconds are compared, times of 100.2 and 100.9 count as equal, while 100.9 and 101.0
    // do not.
    valid = false;
    struct stat templateStat {};
    if (::stat(templatePath.c_str(), &templateStat) != 0) return errno;
    struct stat toolStat {};
    if (::lstat(toolPath.c_str(), &toolStat) != 0) return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
    // A copy in a folder others can write could be swapped between check and run.
    valid = checkTrustedFolder(folderOf(toolPath), owner) == 0 && S_ISREG(toolStat.st_mode) &&
            toolStat.st_uid == owner && (toolStat.st_mode & 07777) == kToolMode &&
            toolStat.st_size == templateStat.st_size &&
            toolStat.st_mtim.tv_sec == templateStat.st_mtim.tv_sec;
    return 0;
}

std::int32_t PrivExecIsFolderIgnoringSetUID(const std::string& folder, bool& ignoring) {
    ignoring = false;
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) != 0) return errno;
    ignoring = (volume.f_flag & ST_NOSUID) != 0;
    return 0;
}

std::int32_t PrivExecCopyVantrelPathAndCheck(const VantrelInstallation& installation, std::string& toolPath) {
    toolPath.clear();
    bool valid = false;
    std::int32_t status =
        PrivExecCheckVantrel(installation.templatePath, installation.toolPath, installation.owner, valid);
    if (status != 0) return status;
    if (!valid) {
        // Asked before the repair, because a new copy on such a volume would not run setuid either
        // and the user would have given a password for nothing.
        bool ignoring = false;
        const std::string folder = folderOf(installation.toolPath);
        status = installation.isFolderIgnoringSetUID ? installation.isFolderIgnoringSetUID(folder, ignoring)
                                                     : PrivExecIsFolderIgnoringSetUID(folder, ignoring);
        if (status != 0) return status;
        if (ignoring) return kUnsuitableToolFolderErr;
        if ((status = PrivExecRepairVantrel(installation)) != 0) return status;
        // The installer's exit status of 0 is not taken as proof; the copy is examined again.
        status =
            PrivExecCheckVantrel(installation.templatePath, installation.toolPath, installation.owner, valid);
        if (status != 0) return status;
        if (!valid) return EPERM;
    }
    toolPath = installation.toolPath;
    return kNoErr;
}

std::int32_t PrivExecRepairVantrel(const VantrelInstallation& installation) {
    // The elevator answers 127 alike for a refusal and for a program it could
    // not run: an installer that can't be run is told as itself, and no one
    // is asked for a password for it.
    if (::access(installation.installerPath.c_str(), X_OK) != 0) return errno;
    char* const argv[] = {const_cast<char*>(installation.elevatorPath.c_str()),
                          const_cast<char*>(installation.installerPath.c_str()), nullptr};
    pid_t pid = -1;
    if (int error = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ); error != 0) return error;
    int childStatus = 0;
    while (::waitpid(pid, &childStatus, 0) < 0) {
        if (errno != EINTR) return errno;
    }
    if (!WIFEXITED(childStatus)) return kToolExitStatus4Err;
    switch (const int exitStatus = WEXITSTATUS(childStatus)) {
        case kElevatorDialogDismissed:
            return kPrivExecAuthorizationCanceled;
        case kElevatorNotAuthorized:
            return kPrivExecAuthorizationDenied;
        default:
            // The installer's status passes through as an errno value: 0 is success, 1 comes back
            // as EPERM.
            return exitStatus;
    }
}

std::int32_t PrivExecInstallVantrel(const std::string& templatePath, const std::string& toolPath,
                                    uid_t owner) {
    // O_NOFOLLOW turns a link at the template's path into ELOOP. The file's own checks below use
    // the open descriptor, so the file examined is the file copied.
    const int source = ::open(templatePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0) return errno == ELOOP ? EPERM : errno;
    struct stat templateStat {};
    std::int32_t status = ::fstat(source, &templateStat) == 0 ? 0 : errno;
    if (status == 0 && !(S_ISREG(templateStat.st_mode) && closedToOthers(templateStat, owner)))
        status = EPERM;
    if (status == 0) status = checkTrustedFolder(folderOf(templatePath), owner);
    const std::string folder = folderOf(toolPath);
    if (status == 0) status = checkTrustedFolder(folder, owner);
    if (status == 0) status = clearToolPath(toolPath);
    if (status != 0) {
        ::close(source);
        return status;
    }

    // The same folder means the same file system, so the rename can replace the old copy in one
    // step. mkostemp writes the chosen name over the X's in this string, which the rename and
    // unlink then use.
    std::string temporary = toolPath + ".XXXXXX";
    const int dest = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (dest < 0) {
        status = errno;
        ::close(source);
        return status;
    }
    status = writeCopy(source, templateStat, dest, owner);
    // close may report a write error that came late; an earlier status takes precedence.
    if (::close(dest) != 0 && status == 0) status = errno;
    ::close(source);
    if (status == 0 && ::rename(temporary.c_str(), toolPath.c_str()) != 0) status = errno;
    if (status != 0) {
        ::unlink(temporary.c_str());
        return status;
    }
    syncFolder(folder);
    return 0;
}

}  // namespace sysconfig
