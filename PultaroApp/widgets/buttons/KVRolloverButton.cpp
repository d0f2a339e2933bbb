/*
 * Computes its hover and pressed pictures from the normal one, so no companion artwork is looked
 * up, and swaps them in the pointer hooks of the base class.
 */
#include "PultaroApp/widgets/buttons/KVRolloverButton.h"

#include "PultaroApp/widgets/buttons/KVRollOverButtonWithImages.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"

namespace pn {

KVRolloverButton::KVRolloverButton(QWidget* parent) : PictureButton(parent) {}

// There is no test for an unchanged picture, so each call makes both copies again.
void KVRolloverButton::setOriginalImage(const KVImage& image) {
    originalImage_ = image;
    rolloverImage_ = lighterImage(image);
    setAlternateImage(darkerImage(image));
    setImage(image);
    if (image) copyOriginalImage_ = image;
}

void KVRolloverButton::changeTextColor(const QColor& colour) {
    mustChangeTextColor_ = true;
    setTitleColor(colour);
}

void KVRolloverButton::mouseEntered() {
    // Takes over a picture given through setImage() so that leaving can restore it.
    if (!originalImage_) setOriginalImage(image());
    if (mustChangeTextColor_) setTitleColor(KVRollOverButtonWithImages::hoverTitleColor());
    if (rolloverImage_) setImage(rolloverImage_);
}

void KVRolloverButton::mouseExited() {
    if (originalImage_) {
        setImage(originalImage_);
    } else if (copyOriginalImage_) {
        setImage(copyOriginalImage_);
    }
    if (mustChangeTextColor_) setTitleColor(KVRollOverButtonWithImages::normalTitleColor());
}

}  // namespace pn
