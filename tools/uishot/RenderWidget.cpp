/*
 * Draws a widget into an image that holds its size times the scale in pixels.
 */
#include "tools/uishot/RenderWidget.h"

#include <QCoreApplication>
#include <QEvent>

namespace uishot {

QImage renderWidget(QWidget& widget, qreal scale, const QColor& background, QWidget::RenderFlags flags) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QImage image((QSizeF(widget.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the widget paints in its own units: 100 wide at scale 2 fills 200
    // pixels.
    image.setDevicePixelRatio(scale);
    image.fill(background);
    widget.render(&image, QPoint(), QRegion(), flags);
    return image;
}

}  // namespace uishot
