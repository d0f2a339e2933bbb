/*
 * Writes the bytes to a temporary file beside the target, syncs it and renames it over the target.
 * The order matters: the content must be on disk before the rename makes it visible under the
 * final name. Each failure up to the rename removes the temporary and answers a text.
 */
#include "PultaroApp/regional/profiles/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

QString failure(const char* step, const QString& path, int error) {
    return QStringLiteral("%1 %2: %3")
        .arg(QLatin1String(step), path, QString::fromLocal8Bit(std::strerror(error)));
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A write may take only part of the bytes, so the loop moves on by what was taken; an
        // interrupted call is repeated.
        ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

}  // namespace

QString writeFileAtomically(const QString& path, const QByteArray& bytes, unsigned mode) {
    const QFileInfo target(path);
    const std::string folder = QFile::encodeName(target.absolutePath()).toStdString();
    const std::string finalPath = QFile::encodeName(target.absoluteFilePath()).toStdString();
    std::string temporary = finalPath + ".XXXXXX";

    // Replaces the X's in place, so `temporary` then holds the real name.
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return failure("cannot create a temporary file beside", path, errno);
    auto abandon = [&](const char* step) {
        // Saved first, as `close` and `unlink` may overwrite errno.
        int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure(step, path, error);
    };
    if (::fchmod(fd, mode) != 0) return abandon("cannot set the mode of the new");
    if (!writeAll(fd, bytes)) return abandon("cannot write the new");
    if (::fsync(fd) != 0) return abandon("cannot sync the new");
    // Not handled through `abandon`, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return failure("cannot close the new", path, error);
    }
    if (::rename(temporary.c_str(), finalPath.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return failure("cannot replace", path, error);
    }
    // The rename changes the folder's entry, which needs its own sync to last.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}
