#pragma once
// The dock's device button: a left-aligned title in "00517a" that turns white
// while hovered, shortened to fit, over the device picture and its "_rolled"
// companion (no lighter substitute: without a companion no picture shows
// while hovered).

#include "PultaroApp/widgets/buttons/PictureButton.h"

namespace pn {

class KVRollOverButtonDevice : public PictureButton {
    Q_OBJECT
  public:
    explicit KVRollOverButtonDevice(QWidget* parent = nullptr);

    // Set-up by the dock window with the device picture.
    void initB(const KVImage& image);
    void setOriginalImage(const KVImage& image);
    const KVImage& originalImage() const { return originalImage_; }
    const KVImage& rolloverImage() const { return rolloverImage_; }

    // The title as given; the text shown is derived from it (shownTitle).
    void setTitle(const QString& title);
    const QString& title() const { return title_; }
    static QString shownTitle(const QString& title);
    bool onOver() const { return onOver_; }

  protected:
    void mouseEntered() override;
    void mouseExited() override;

  private:
    void applyTitle(const QColor& colour);

    KVImage originalImage_;
    KVImage rolloverImage_;
    QString title_;
    bool onOver_ = false;
};

}  // namespace pn
