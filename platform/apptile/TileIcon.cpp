/*
 * Makes an icon from an SVG or PNG file without asking Qt to work out the format. A drawing is
 * kept as a renderer inside an icon engine and drawn anew for each size, while a PNG is decoded
 * once into a pixmap.
 */
#include "platform/apptile/TileIcon.h"

#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <memory>

namespace platform {

namespace {

// Renders the drawing into the rectangle asked for, centred at its own
// proportions; every mode and state alike, as the tile uses none of them.
class TileDrawingEngine final : public QIconEngine {
  public:
    explicit TileDrawingEngine(std::shared_ptr<QSvgRenderer> renderer) : renderer_(std::move(renderer)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        QSizeF size = renderer_->defaultSize();
        // A 100x50 drawing asked for at 64x64 is scaled to 64x32, and centring leaves 16 pixels
        // free above and below.
        size.scale(rect.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(QRectF(rect).center());
        renderer_->render(painter, target);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (size.isEmpty()) return {};
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, which would show around the drawing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, image.rect(), mode, state);
        // The painter must let go of the image before it is moved away.
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }

    QIconEngine* clone() const override { return new TileDrawingEngine(renderer_); }

  private:
    std::shared_ptr<QSvgRenderer> renderer_;
};

}  // namespace

QIcon tileIconFromFile(const QString& path) {
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        auto renderer = std::make_shared<QSvgRenderer>(path);
        // A drawing without a size has no proportions to scale by.
        if (!renderer->isValid() || renderer->defaultSize().isEmpty()) return {};
        return QIcon(new TileDrawingEngine(std::move(renderer)));
    }
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

}  // namespace platform
