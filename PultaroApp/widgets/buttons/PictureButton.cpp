/*
 * Draws a flat button from a picture and a title, and gives subclasses two hooks for the pointer
 * entering and leaving. Subclasses change the look through the setters, which schedule a repaint;
 * paintEvent() then lays out both areas and draws from two small caches, one for the scaled
 * picture and one for the shortened title.
 */
#include "PultaroApp/widgets/buttons/PictureButton.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace pn {

PictureButton::PictureButton(QWidget* parent) : QPushButton(parent) {
    setFlat(true);
    setAttribute(Qt::WA_Hover);
}

void PictureButton::setImage(const KVImage& image) {
    image_ = image;
    update();
}

void PictureButton::setAlternateImage(const KVImage& image) {
    alternateImage_ = image;
    update();
}

// The alternate picture shows only while the button is held down; without one the normal picture
// stays.
const KVImage& PictureButton::displayedImage() const {
    return isDown() && alternateImage_ ? alternateImage_ : image_;
}

void PictureButton::setTitlePosition(TitlePosition position) {
    position_ = position;
    update();
}

void PictureButton::setTitleStyle(const QFont& font, Qt::Alignment alignment, bool underline) {
    QFont shown = font;
    shown.setUnderline(underline);
    setFont(shown);
    // Only the horizontal part is kept, because paintEvent() adds the vertical centring itself.
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    underline_ = underline;
    update();
}

void PictureButton::setTitleColor(const QColor& colour) {
    // The colour lives in the widget's palette, which titleColor() reads back, so no separate
    // field has to be kept in step.
    QPalette shown = palette();
    shown.setColor(QPalette::ButtonText, colour);
    setPalette(shown);
    update();
}

QColor PictureButton::titleColor() const { return palette().color(QPalette::ButtonText); }

void PictureButton::setStretchesImage(bool stretches) {
    stretches_ = stretches;
    update();
}

void PictureButton::enterEvent(QEnterEvent* event) {
    pointerInside_ = true;
    QPushButton::enterEvent(event);
    // The hook runs after the base handler, so what a subclass sets here comes last.
    mouseEntered();
}

void PictureButton::leaveEvent(QEvent* event) {
    pointerInside_ = false;
    QPushButton::leaveEvent(event);
    mouseExited();
}

const QPixmap& PictureButton::renderedPicture(const KVImage& picture, QSizeF size, qreal scale) const {
    // The cache works in device pixels: 20 by 10 at scale 2 is rendered as 40 by 20. At least one
    // pixel each way is kept, since a painter cannot open an empty image.
    const QSize pixels = (size * scale).toSize().expandedTo(QSize(1, 1));
    if (!rendered_.picture.isSameAs(picture) || rendered_.pixels != pixels) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        picture.draw(painter, QRectF(QPointF(0, 0), QSizeF(pixels) / scale));
        // The painter must let go of the image before it is moved into the pixmap.
        painter.end();
        rendered_ = {picture, pixels, QPixmap::fromImage(std::move(image))};
    }
    return rendered_.pixmap;
}

const QString& PictureButton::shownTitle(const QFontMetricsF& metrics, qreal width) const {
    // Text, font and width all affect where the title is cut, so a change in one of them renews
    // the cached text.
    if (title_.width != width || title_.text != text() || title_.font != font())
        title_ = {text(), font(), width, metrics.elidedText(text(), Qt::ElideRight, width)};
    return title_.shown;
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    if (!isEnabled()) painter.setOpacity(0.5);
    const QFontMetricsF metrics(font());
    const qreal titleHeight = text().isEmpty() ? 0 : metrics.height();
    QRectF pictureArea = rect();
    QRectF titleArea = rect();
    if (position_ == TitlePosition::BelowPicture && titleHeight > 0) {
        // A title 14 high in a button 60 high leaves the picture 0 to 44 and the title 46 to 60.
        pictureArea.setBottom(pictureArea.bottom() - titleHeight - 2);
        titleArea.setTop(pictureArea.bottom() + 2);
    }
    const KVImage& picture = displayedImage();
    if (picture && !pictureArea.isEmpty()) {
        QRectF target = pictureArea;
        if (!stretches_) {
            // In an area of 100 by 40, a 64 by 64 picture shrinks to 40 by 40, while one of 32 by
            // 32 keeps its size.
            const QSizeF fitted = picture.size().scaled(pictureArea.size(), Qt::KeepAspectRatio);
            // Never larger than the picture's own size: small pictures stay sharp and centred.
            const QSizeF shown = picture.size().width() <= fitted.width() && picture.size().height() <= fitted.height()
                                     ? picture.size()
                                     : fitted;
            target = QRectF(QPointF(0, 0), shown);
            target.moveCenter(pictureArea.center());
        }
        painter.drawPixmap(target, renderedPicture(picture, target.size(), KVImage::paintScale(painter)),
                           QRectF(QPointF(0, 0), rendered_.pixels));
    }
    if (titleHeight > 0) {
        const QRectF textArea = titleArea.adjusted(2, 0, -2, 0);
        painter.setPen(titleColor());
        painter.setFont(font());
        painter.drawText(textArea, int(alignment_ | Qt::AlignVCenter | Qt::TextSingleLine),
                         shownTitle(metrics, textArea.width()));
    }
}

}  // namespace pn
