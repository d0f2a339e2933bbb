#pragma once
// A link-like text button: white (or, as a banner button, blue-grey and
// left-aligned) title at 11 points that turns white and underlined while
// hovered; optionally swaps pictures like the picture buttons.

#include "PultaroApp/widgets/buttons/PictureButton.h"

namespace pn {

class KVRollOverButtonWithText : public PictureButton {
    Q_OBJECT
  public:
    explicit KVRollOverButtonWithText(QWidget* parent = nullptr);

    void setOriginalImage(const KVImage& image);
    const KVImage& originalImage() const { return originalImage_; }
    const KVImage& rolloverImage() const { return rolloverImage_; }

    bool underlineText() const { return underlineText_; }
    void setUnderlineText(bool underline) { underlineText_ = underline; }
    bool isBannerButton() const { return isBannerButton_; }
    void setIsBannerButton(bool banner) { isBannerButton_ = banner; }
    bool withImages() const { return withImages_; }
    void setWithImages(bool withImages) { withImages_ = withImages; }

    void setTextColorAndFont();
    void setTextColorAvailableNetworks();
    static QColor bannerTitleColor();

  protected:
    void mouseEntered() override;
    void mouseExited() override;

  private:
    void applyTitle(const QColor& colour, Qt::Alignment alignment, bool underline);

    KVImage originalImage_;
    KVImage rolloverImage_;
    KVImage copyOriginalImage_;
    bool underlineText_ = false;
    bool isBannerButton_ = false;
    bool withImages_ = false;
};

}  // namespace pn
