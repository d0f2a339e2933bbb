/*
 * Shows a launcher item as a button with picture, title and badge. setDockable stores the item's
 * resized picture without a badge, and updateImages composes the shown picture from it, so a new
 * badge never lands on top of an old one.
 */
#include "PultaroApp/shell/dock/KVDockButton.h"

#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"

namespace pn::dock {

KVImage dockPicture(const ImageRef& image) {
    if (image.name.isEmpty()) return {};
    return image.themed ? themedImageNamed(image.name) : namedImage(image.name);
}

KVDockButton::KVDockButton(QWidget* parent) : KVRollOverButtonWithImages(parent) {
    setTitlePosition(TitlePosition::BelowPicture);
}

void KVDockButton::setDockable(std::shared_ptr<KVDockable> item, const QString& title) {
    setText(title);
    // The title is set before this test, so the same item can still get a new title.
    if (item == dockable_) return;
    dockable_ = std::move(item);
    if (!dockable_) return;
    // A tooltip equal to the uid is replaced by the title.
    setToolTip(pn::plainHtml(dockable_->tooltip() == dockable_->uid() ? title : dockable_->tooltip()));
    const KVImage picture = dockPicture(dockable_->dockImage());
    plainImage_ = picture.isNull() ? picture : picture.resized(kPictureSize);
    updateImages();
}

void KVDockButton::updateImages() {
    if (!dockable_) return;
    const QString badge = dockable_->badge();
    shownBadge_ = badge;
    setBadge(badge);
    setOriginalImage(badge.isEmpty() ? plainImage_ : imageWithBadge(plainImage_, badge));
    update();
}

void KVDockButton::followBadge() {
    // Comparing with the badge last drawn avoids composing the picture again for nothing.
    if (dockable_ && dockable_->badge() != shownBadge_) updateImages();
}

void KVDockButton::mouseExited() {
    KVRollOverButtonWithImages::mouseExited();
    updateImages();
}

}  // namespace pn::dock
