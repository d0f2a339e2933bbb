/*
 * Reacts to the pointer by swapping pictures and title colour on a PictureButton, whose enter and
 * leave events call the two hooks below. setOriginalImage() prepares the pictures those hooks
 * switch between, while setTitle() keeps the full title and hands the base a shortened text.
 */
#include "PultaroApp/widgets/buttons/KVRollOverButtonDevice.h"

#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/image/HexColor.h"
#include "PultaroApp/widgets/image/ImageVariants.h"

namespace pn {

namespace {
QColor deviceBlue() { return colorWithHexColorString(QStringLiteral("00517a")); }
}  // namespace

KVRollOverButtonDevice::KVRollOverButtonDevice(QWidget* parent) : PictureButton(parent) {
    setStretchesImage(true);
    applyTitle(deviceBlue());
}

void KVRollOverButtonDevice::initB(const KVImage& image) {
    onOver_ = false;
    setOriginalImage(image);
    applyTitle(deviceBlue());
}

void KVRollOverButtonDevice::setOriginalImage(const KVImage& image) {
    originalImage_ = image;
    rolloverImage_ = companionImage(image, QStringLiteral("_rolled"));
    setAlternateImage(companionImage(image, QStringLiteral("_pressed")));
    setImage(image);
}

QString KVRollOverButtonDevice::shownTitle(const QString& title) {
    QString shown = title;
    if (!shown.isEmpty() && !shown.startsWith(u' ')) shown = QStringLiteral("  ") + shown;
    // The two padding spaces count. A 15-letter title becomes 17 characters and stays whole; one
    // of 16 letters reaches 18 and is cut to the spaces, ten letters and the dots.
    if (shown.size() >= 18) shown = shown.left(12) + QStringLiteral("...");
    return shown;
}

void KVRollOverButtonDevice::setTitle(const QString& title) {
    title_ = title;
    setText(shownTitle(title));
    update();
}

void KVRollOverButtonDevice::applyTitle(const QColor& colour) {
    setTitleStyle(systemFontOfSize(11), Qt::AlignLeft, false);
    setTitleColor(colour);
}

void KVRollOverButtonDevice::mouseEntered() {
    onOver_ = true;
    // Adopts a picture that was set through setImage() alone, since mouseExited() would otherwise
    // have nothing to put back.
    if (!originalImage_) setOriginalImage(image());
    applyTitle(Qt::white);
    setImage(rolloverImage_);
}

void KVRollOverButtonDevice::mouseExited() {
    onOver_ = false;
    applyTitle(deviceBlue());
    setImage(originalImage_);
}

}  // namespace pn
