#pragma once
// The tile's picture from its file, made here: a drawing (SVG) is rendered by
// the SVG renderer at each size asked for, a PNG is read as PNG. An icon that
// Qt makes from a file name loads its icon-engine plugin for a drawing, and
// for any picture first asks every image-format plugin whether it can read
// it (loading each): the tile is shown at every start.

#include <QIcon>
#include <QString>

namespace platform {

// A null icon when the file is neither a readable drawing nor a readable PNG.
QIcon tileIconFromFile(const QString& path);

}  // namespace platform
