#pragma once
// The common ground of the kit's picture-drawn push buttons: a picture (and a
// pressed picture shown while the button is held), a title over or below the
// picture in a chosen colour, alignment and underline, elided to the
// button's width, and the hover hooks. Subclasses decide which pictures show
// when the pointer enters and leaves.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPushButton>

#include "PultaroApp/widgets/image/KVImage.h"

class QFontMetricsF;

namespace pn {

class PictureButton : public QPushButton {
    Q_OBJECT
  public:
    enum class TitlePosition { OverPicture, BelowPicture };

    explicit PictureButton(QWidget* parent = nullptr);

    // The picture shown now, and the one shown while the button is held
    // (none: the shown picture).
    void setImage(const KVImage& image);
    const KVImage& image() const { return image_; }
    void setAlternateImage(const KVImage& image);
    const KVImage& alternateImage() const { return alternateImage_; }
    // The picture a press shows now.
    const KVImage& displayedImage() const;

    void setTitlePosition(TitlePosition position);
    // The title's look: the colour comes from the palette's button text.
    void setTitleStyle(const QFont& font, Qt::Alignment alignment, bool underline);
    void setTitleColor(const QColor& colour);
    QColor titleColor() const;
    Qt::Alignment titleAlignment() const { return alignment_; }
    bool titleUnderlined() const { return underline_; }
    // Stretch the picture over the whole button instead of fitting it.
    void setStretchesImage(bool stretches);

    bool isPointerInside() const { return pointerInside_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    virtual void mouseEntered() {}
    virtual void mouseExited() {}

  private:
    // The shown picture's pixels at the size and scale it was last painted
    // at: painting a drawing (SVG) costs far more than copying its pixels.
    const QPixmap& renderedPicture(const KVImage& picture, QSizeF size, qreal scale) const;

    struct RenderedPicture {
        KVImage picture;
        QSize pixels;
        QPixmap pixmap;
    };
    mutable RenderedPicture rendered_;
    // The title as last shown, cut to the width it had: cutting it measures
    // the whole text, and a repaint rarely changes either.
    const QString& shownTitle(const QFontMetricsF& metrics, qreal width) const;
    struct ShownTitle {
        QString text;
        QFont font;
        qreal width = -1;
        QString shown;
    };
    mutable ShownTitle title_;
    KVImage image_;
    KVImage alternateImage_;
    TitlePosition position_ = TitlePosition::OverPicture;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
    bool underline_ = false;
    bool stretches_ = false;
    bool pointerInside_ = false;
};

}  // namespace pn
