/*
 * Looks up hover, pressed and disabled pictures by adding a suffix to the source's resource name,
 * and falls back to a lighter or darker copy.
 */
#include "PultaroApp/widgets/image/ImageVariants.h"

#include "PultaroApp/widgets/image/ImageAdditions.h"

namespace pn {

KVImage companionImage(const KVImage& image, const QString& suffix) {
    if (!image || image.name().isEmpty()) return {};
    return namedImage(image.name() + suffix);
}

StateImages stateImagesWithFallback(const KVImage& image) {
    // Both arguments are evaluated first, so the copy is made even when a companion exists.
    const auto orElse = [](KVImage found, KVImage fallback) { return found ? found : fallback; };
    return {orElse(companionImage(image, QStringLiteral("_rolled")), lighterImage(image)),
            orElse(companionImage(image, QStringLiteral("_pressed")), darkerImage(image)),
            orElse(companionImage(image, QStringLiteral("_disabled")), lighterImage(image))};
}

}  // namespace pn
