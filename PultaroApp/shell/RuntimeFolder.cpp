/*
 * Settles on a folder by testing the XDG candidate first and otherwise having logcore make a
 * per-user one under the temporary folder; the shorter overload feeds in the environment.
 */
#include "PultaroApp/shell/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "logcore/LCLogsDirectory.h"

namespace pn {

namespace {

bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// The mask 077 covers the group and other bits, so mode 0700 passes and 0750 does not. stat
// follows a link, so the folder it leads to is what gets judged.
bool isPrivateFolderOf(const char* path, uid_t uid) {
    struct stat facts {};
    return ::stat(path, &facts) == 0 && S_ISDIR(facts.st_mode) && facts.st_uid == uid && (facts.st_mode & 077) == 0;
}

}  // namespace

QString privateRuntimeFolder(const char* xdgRuntimeDir, const char* temporaryFolder, QString* problem) {
    const uid_t uid = ::geteuid();
    if (problem) problem->clear();
    if (isAbsolute(xdgRuntimeDir) && isPrivateFolderOf(xdgRuntimeDir, uid)) return QString::fromLocal8Bit(xdgRuntimeDir);
    // With TMPDIR "/tmp/" and user 1000 this ends as "/tmp/pultaro-instance-1000".
    QString base = QString::fromLocal8Bit(isAbsolute(temporaryFolder) ? temporaryFolder : "/tmp");
    while (base.size() > 1 && base.endsWith(u'/')) base.chop(1);
    const QString folder = base + QStringLiteral("/pultaro-instance-%1").arg(uid);
    const std::string why = logcore::makeOwnFolder(folder.toStdString());
    if (why.empty()) return folder;
    if (problem) *problem = QString::fromStdString(why);
    return {};
}

QString privateRuntimeFolder(QString* problem) {
    return privateRuntimeFolder(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), problem);
}

}  // namespace pn
