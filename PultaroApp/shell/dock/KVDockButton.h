#pragma once
// A launcher button: the item's picture with its count badge and its name
// below, following the item's badge while it holds the item.

#include <memory>

#include "PultaroApp/shell/contracts/KVDockable.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithImages.h"

namespace pn::dock {

class KVDockButton : public KVRollOverButtonWithImages {
    Q_OBJECT
  public:
    explicit KVDockButton(QWidget* parent = nullptr);

    // Holding the same item again changes nothing.
    void setDockable(std::shared_ptr<KVDockable> item, const QString& title);
    const std::shared_ptr<KVDockable>& dockable() const { return dockable_; }
    // The picture (with the item's badge) shown now.
    void updateImages();
    // The picture again when the item's badge is not the one shown.
    void followBadge();
    static constexpr QSizeF kPictureSize{36, 36};

  protected:
    void mouseExited() override;

  private:
    std::shared_ptr<KVDockable> dockable_;
    KVImage plainImage_;
    QString shownBadge_;
};

// The launcher picture of an item reference (themed or plain).
KVImage dockPicture(const ImageRef& image);

}  // namespace pn::dock
