/*
 * Prepares the folder for sign-on pages, writes a page into it and deletes earlier ones.
 * signOnFolder gives either a path or the problem that prevents one, and the other two functions
 * work on that path without shared state. Pages are found again by their names, so the pattern in
 * writeSignOnPage must be one that isSignOnFileName accepts, or they would never be removed.
 */
#include "PultaroApp/services/signon/SignOnFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "PultaroApp/services/signon/SignOnPage.h"
#include "logcore/LCLogMacros.h"
#include "logcore/LCLogsDirectory.h"

namespace pn::signon {

namespace {

const QString kSignOnFolderName = QStringLiteral("pultaro-signon");

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

SignOnFolder signOnFolder(const QString& runtimeFolder) {
    if (runtimeFolder.isEmpty()) return {{}, QStringLiteral("XDG_RUNTIME_DIR is not set")};
    if (!runtimeFolder.startsWith(u'/'))
        return {{}, QStringLiteral("XDG_RUNTIME_DIR is not an absolute path: %1").arg(runtimeFolder)};
    struct stat facts {};
    if (::stat(QFile::encodeName(runtimeFolder).constData(), &facts) != 0)
        return {{}, QStringLiteral("XDG_RUNTIME_DIR %1: %2").arg(runtimeFolder, errorText(errno))};
    if (!S_ISDIR(facts.st_mode)) return {{}, QStringLiteral("XDG_RUNTIME_DIR %1 is not a folder").arg(runtimeFolder)};
    // The mask 077 covers all rights of group and others: mode 0700 passes, while 0750 leaves 050
    // and is refused.
    if (facts.st_uid != ::geteuid() || (facts.st_mode & 077) != 0)
        return {{}, QStringLiteral("XDG_RUNTIME_DIR %1 is not this user's alone").arg(runtimeFolder)};
    // Trailing slashes are cut so that "/run/user/1000/" gives "/run/user/1000/pultaro-signon".
    // The size test keeps at least one character.
    QString folder = runtimeFolder;
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    folder += u'/' + kSignOnFolderName;
    // An empty string from makeOwnFolder means success; other text is the reason passed on to the
    // caller.
    if (const std::string why = logcore::makeOwnFolder(QFile::encodeName(folder).toStdString()); !why.empty())
        return {{}, QString::fromStdString(why)};
    return {folder, {}};
}

QString writeSignOnPage(const QString& folder, const QString& page, QString* problem) {
    // mkstemps makes the name ours (created exclusively, mode 0600); the
    // page goes through that descriptor, so no other file is ever made, and
    // a write that fails takes the file with it.
    QByteArray name = QFile::encodeName(folder + QStringLiteral("/pnformXXXXXX.html"));
    // The 5 is the length of ".html", which stays in place while the six X before it are replaced.
    // That happens inside `name`, which from here on holds the real path for the unlink and the
    // result.
    const int fd = ::mkstemps(name.data(), 5);
    if (fd < 0) {
        if (problem) *problem = QStringLiteral("cannot make a sign-on page in %1: %2").arg(folder, errorText(errno));
        return {};
    }
    const QByteArray bytes = page.toUtf8();
    qsizetype written = 0;
    int error = 0;
    // A write may take fewer bytes than offered: if 4096 of 5000 are taken, the next round starts
    // at 4096 and offers 904.
    while (written < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (step < 0 && errno == EINTR) continue;
        if (step <= 0) {
            // A step of 0 sets no errno, so EIO stands in; `error` must be nonzero for the file to
            // be removed below.
            error = step < 0 ? errno : EIO;
            break;
        }
        written += step;
    }
    // The descriptor is closed whether or not the writing succeeded. A failure here counts only
    // when no write failed before, so the first cause is the one reported.
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error != 0) {
        ::unlink(name.constData());
        if (problem) *problem = QStringLiteral("cannot write the sign-on page in %1: %2").arg(folder, errorText(error));
        return {};
    }
    return QFile::decodeName(name);
}

int removeSignOnPages(const QString& folder) {
    if (folder.isEmpty()) return 0;
    // O_NOFOLLOW refuses a folder path that ends in a symbolic link. The later calls go through
    // this descriptor, so they stay in the same folder even if its path changes meanwhile.
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0) return 0;
    // On success the stream owns the descriptor and closedir closes it; only on failure must it be
    // closed separately.
    DIR* entries = ::fdopendir(folderFd);
    if (!entries) {
        ::close(folderFd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!isSignOnFileName(name)) continue;
        struct stat facts {};
        // The entry itself is examined, not what it links to, so a link or folder with a matching
        // name is left alone.
        if (::fstatat(folderFd, entry->d_name, &facts, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(facts.st_mode)) continue;
        LC_LOG_INFO("Removing %s/%s", qUtf8Printable(folder), entry->d_name);
        // Only files really deleted are counted; a failed removal does not stop the loop.
        if (::unlinkat(folderFd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(entries);
    return removed;
}

}  // namespace pn::signon
