#pragma once
// The state pictures of a named picture: its resource name followed by
// "_rolled" (hover), "_pressed" or "_disabled", found by the plain lookup,
// else a lighter or darker copy.

#include <QString>

#include "PultaroApp/widgets/image/KVImage.h"

namespace pn {

// The companion picture of that suffix; null when the picture has no name or
// the companion does not exist.
KVImage companionImage(const KVImage& image, const QString& suffix);

struct StateImages {
    KVImage rolled;
    KVImage pressed;
    KVImage disabled;
};
// Companions, else lighter (hover, disabled) and darker (pressed) copies.
StateImages stateImagesWithFallback(const KVImage& image);

}  // namespace pn
