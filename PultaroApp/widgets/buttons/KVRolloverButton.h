#pragma once
// The plain roll-over picture button: its hover picture is always the
// lighter copy of its picture and its pressed picture the darker one.

#include "PultaroApp/widgets/buttons/PictureButton.h"

namespace pn {

class KVRolloverButton : public PictureButton {
    Q_OBJECT
  public:
    explicit KVRolloverButton(QWidget* parent = nullptr);
    void setOriginalImage(const KVImage& image);
    const KVImage& originalImage() const { return originalImage_; }
    const KVImage& rolloverImage() const { return rolloverImage_; }
    void changeTextColor(const QColor& colour);

  protected:
    void mouseEntered() override;
    void mouseExited() override;

  private:
    KVImage originalImage_;
    KVImage rolloverImage_;
    KVImage copyOriginalImage_;
    bool mustChangeTextColor_ = false;
};

}  // namespace pn
