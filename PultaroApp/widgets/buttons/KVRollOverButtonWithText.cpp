/*
 * Restyles the title, and optionally swaps the picture, when the base class reports the pointer
 * entering or leaving. The two effects have separate switches, both off at first, so a new button
 * does not react to hovering until one is turned on.
 */
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithText.h"

#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/image/ImageVariants.h"

namespace pn {

KVRollOverButtonWithText::KVRollOverButtonWithText(QWidget* parent) : PictureButton(parent) {}

QColor KVRollOverButtonWithText::bannerTitleColor() {
    return QColor::fromRgbF(184 / 256.f, 203 / 256.f, 218 / 256.f);
}

void KVRollOverButtonWithText::setOriginalImage(const KVImage& image) {
    if (!image.isSameAs(originalImage_)) {
        originalImage_ = image;
        // A picture without a name has no companions to look up, so the earlier hover and pressed
        // pictures stay.
        if (image && !image.name().isEmpty()) {
            const StateImages states = stateImagesWithFallback(image);
            rolloverImage_ = states.rolled;
            setAlternateImage(states.pressed);
        }
        setImage(image);
    }
    if (image) copyOriginalImage_ = image;
}

void KVRollOverButtonWithText::applyTitle(const QColor& colour, Qt::Alignment alignment, bool underline) {
    setTitleStyle(systemFontOfSize(11), alignment, underline);
    setTitleColor(colour);
}

// Gives the resting look, also reapplied when the pointer leaves. The banner flag is read here, so
// set it before calling.
void KVRollOverButtonWithText::setTextColorAndFont() {
    if (isBannerButton_) {
        applyTitle(bannerTitleColor(), Qt::AlignLeft, false);
    } else {
        applyTitle(Qt::white, Qt::AlignHCenter, false);
    }
}

void KVRollOverButtonWithText::setTextColorAvailableNetworks() { applyTitle(Qt::white, Qt::AlignHCenter, false); }

void KVRollOverButtonWithText::mouseEntered() {
    if (withImages_ && rolloverImage_) setImage(rolloverImage_);
    if (underlineText_) applyTitle(Qt::white, isBannerButton_ ? Qt::AlignLeft : Qt::AlignHCenter, true);
    update();
}

void KVRollOverButtonWithText::mouseExited() {
    if (withImages_) {
        // Falls back to the last picture that was not null if the original has been cleared.
        if (originalImage_) {
            setImage(originalImage_);
        } else if (copyOriginalImage_) {
            setImage(copyOriginalImage_);
        }
    }
    if (underlineText_) setTextColorAndFont();
    update();
}

}  // namespace pn
