#pragma once
// Whole-file replacement: the new content goes to a temporary file in the same
// folder, is synced and renamed over the target, and the folder is synced, so
// the target is at every moment either the complete former file or the
// complete new one, also when the process dies or the machine loses power.

#include <QByteArray>
#include <QString>

// Answers an empty text, or what failed; on failure the former file is left
// as it was and no temporary remains. The file is created with `mode`.
QString writeFileAtomically(const QString& path, const QByteArray& bytes, unsigned mode = 0600);
