/*
 * Derives hover and pressed pictures from a normal one and swaps them as the pointer enters and
 * leaves. The badge and the choice of pressed picture are read when a new original picture is set,
 * so set them before it.
 */
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithImages.h"

#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/image/ImageVariants.h"

namespace pn {

KVRollOverButtonWithImages::KVRollOverButtonWithImages(QWidget* parent) : PictureButton(parent) {}

QColor KVRollOverButtonWithImages::hoverTitleColor() { return QColor::fromRgbF(140 / 256.f, 155 / 256.f, 162 / 256.f); }
QColor KVRollOverButtonWithImages::normalTitleColor() { return QColor::fromRgbF(20 / 256.f, 83 / 256.f, 118 / 256.f); }

void KVRollOverButtonWithImages::setOriginalImage(const KVImage& image) {
    if (!image.isSameAs(originalImage_)) {
        originalImage_ = image;
        KVImage pressed;
        if (image && !image.name().isEmpty()) {
            const KVImage rolled = companionImage(image, QStringLiteral("_rolled"));
            // A missing companion is replaced by a computed lighter copy, so named pictures need
            // no hover artwork.
            copyRolledImage_ = rolled ? rolled : lighterImage(image);
            rolloverImage_ = copyRolledImage_;
            if (sameButtonPressedRolled_) {
                pressed = rolloverImage_;
            } else {
                const KVImage named = companionImage(image, QStringLiteral("_pressed"));
                pressed = named ? named : darkerImage(image);
            }
        } else if (!badge_.isEmpty()) {
            rolloverImage_ = imageWithBadge(rolloverImage_, badge_);
            pressed = imageWithBadge(pushedImage_ ? pushedImage_ : rolloverImage_, badge_);
        } else {
            // Without a name or badge, the hover picture goes back to the last one derived from a
            // named picture.
            rolloverImage_ = copyRolledImage_;
            pressed = pushedImage_ ? pushedImage_ : rolloverImage_;
        }
        setAlternateImage(pressed);
        setImage(image);
    }
    // Remembers the last picture that was not null, so mouseExited() can still restore one after
    // the original was cleared.
    if (image) copyOriginalImage_ = image;
}

// The given colour lasts until the first hover; from then on the title alternates between the two
// fixed colours.
void KVRollOverButtonWithImages::changeTextColor(const QColor& colour) {
    mustChangeTextColor_ = true;
    setTitleColor(colour);
}

void KVRollOverButtonWithImages::mouseEntered() {
    update_ = false;
    if (!originalImage_) setOriginalImage(image());
    if (!isEnabled()) return;
    if (mustChangeTextColor_) setTitleColor(hoverTitleColor());
    if (rolloverImage_) setImage(rolloverImage_);
    update();
}

void KVRollOverButtonWithImages::mouseExited() {
    update_ = true;
    if (originalImage_) {
        setImage(originalImage_);
    } else if (copyOriginalImage_) {
        setImage(copyOriginalImage_);
    }
    // The picture is put back before this test, so a button disabled under the pointer does not
    // keep its hover picture.
    if (!isEnabled()) return;
    if (mustChangeTextColor_) setTitleColor(normalTitleColor());
    update();
}

}  // namespace pn
