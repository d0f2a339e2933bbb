#pragma once
// Replaces a file so that readers see the old or the new content, never a
// part: temporary file in the same folder, fsync, rename, fsync of the folder.

#include <QByteArray>
#include <QString>

namespace platform {

bool writeFileAtomically(const QString& path, const QByteArray& content);

}  // namespace platform
