#pragma once
// A flat picture button that swaps to its hover picture while the pointer is
// over it, shows its pressed picture while held, can carry a count badge on
// those pictures and can recolour its title on hover. The dock's connect,
// settings and help buttons, the toolbar buttons of the SMS and contacts
// windows, and the base of the dock's launcher buttons.

#include <QString>

#include "PultaroApp/widgets/buttons/PictureButton.h"

namespace pn {

class KVRollOverButtonWithImages : public PictureButton {
    Q_OBJECT
  public:
    explicit KVRollOverButtonWithImages(QWidget* parent = nullptr);

    // The normal picture; the hover and pressed pictures follow from it.
    void setOriginalImage(const KVImage& image);
    const KVImage& originalImage() const { return originalImage_; }
    const KVImage& rolloverImage() const { return rolloverImage_; }
    void setRolloverImage(const KVImage& image) { rolloverImage_ = image; }
    const KVImage& pushedImage() const { return pushedImage_; }
    void setPushedImage(const KVImage& image) { pushedImage_ = image; }
    const KVImage& copyOriginalImage() const { return copyOriginalImage_; }
    const KVImage& copyRolledImage() const { return copyRolledImage_; }

    const QString& badge() const { return badge_; }
    void setBadge(const QString& badge) { badge_ = badge; }
    bool sameButtonPressedRolled() const { return sameButtonPressedRolled_; }
    void setSameButtonPressedRolled(bool same) { sameButtonPressedRolled_ = same; }
    // Recolours the title and recolours it again on every hover.
    void changeTextColor(const QColor& colour);
    // NO while the pointer is inside, YES after it left.
    bool needsUpdate() const { return update_; }

    static QColor hoverTitleColor();
    static QColor normalTitleColor();

  protected:
    void mouseEntered() override;
    void mouseExited() override;

  private:
    KVImage originalImage_;
    KVImage rolloverImage_;
    KVImage pushedImage_;
    KVImage copyOriginalImage_;
    KVImage copyRolledImage_;
    QString badge_;
    bool mustChangeTextColor_ = false;
    bool sameButtonPressedRolled_ = false;
    bool update_ = true;
};

}  // namespace pn
