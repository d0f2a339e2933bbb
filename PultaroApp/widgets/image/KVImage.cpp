/*
 * Loads SVG and PNG files or wraps a QImage, and turns each into a size with a paint function that
 * all drawing goes through. The paint functions capture their renderer or pixels, so a picture
 * stays usable as long as a copy of it lives. Rendering to pixels runs the same function over a
 * transparent image. A file that fails a check or cannot be decoded gives a null image.
 */
#include "PultaroApp/widgets/image/KVImage.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSvgRenderer>
#include <QtMath>
#include <algorithm>

namespace pn {

namespace {

// Files larger than this are not pictures of ours.
constexpr qint64 kMaximumImageFileBytes = 4 * 1024 * 1024;

bool readable(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0 && info.size() <= kMaximumImageFileBytes;
}

KVImage svgImage(const QString& path, const QString& name) {
    // Shared, because a std::function must be copyable and QSvgRenderer is not.
    auto renderer = std::make_shared<QSvgRenderer>(path);
    if (!renderer->isValid()) return {};
    const QSizeF size = renderer->defaultSize();
    if (size.isEmpty()) return {};
    return KVImage(size, [renderer](QPainter& painter, const QRectF& target) { renderer->render(&painter, target); },
                   name);
}

// Read as PNG only: a reader left to guess would first load every image
// format plugin to ask each of them.
QImage readPng(const QString& path) {
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

KVImage pngImage(const QString& path, const QString& name) {
    const QImage normal = readPng(path);
    if (normal.isNull()) return {};
    QImage doubled;
    const QString twice = path.chopped(4) + QStringLiteral("@2x.png");
    if (readable(twice)) doubled = readPng(twice);
    const QSizeF size = normal.size();
    return KVImage(
        size,
        [normal, doubled](QPainter& painter, const QRectF& target) {
            // A picture 16 pixels wide drawn 16 wide at scale 2 needs 32 pixels and takes the
            // doubled file; at scale 1 it needs just 16 and keeps the normal one.
            const bool hiDpi = !doubled.isNull() && KVImage::paintScale(painter) * target.width() > normal.width();
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, hiDpi ? doubled : normal);
            painter.restore();
        },
        name);
}

}  // namespace

KVImage::KVImage(QSizeF size, Paint paint, QString name)
    : d_(std::make_shared<const Data>(Data{size, std::move(paint), std::move(name)})) {}

KVImage KVImage::fromFile(const QString& path, const QString& name) {
    if (!readable(path)) return {};
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) return svgImage(path, name);
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) return pngImage(path, name);
    return {};
}

KVImage KVImage::fromImage(const QImage& image) {
    if (image.isNull()) return {};
    // In points: 64 pixels at a device pixel ratio of 2 give a width of 32.
    const QSizeF size = image.deviceIndependentSize();
    return KVImage(size, [image](QPainter& painter, const QRectF& target) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
        painter.restore();
    });
}

QString KVImage::name() const { return d_ ? d_->name : QString(); }
QSizeF KVImage::size() const { return d_ ? d_->size : QSizeF(); }

KVImage KVImage::resized(QSizeF size) const {
    if (!d_) return {};
    // This makes new shared data, so isSameAs() is false between the result and its source.
    return KVImage(size, d_->paint, d_->name);
}

void KVImage::draw(QPainter& painter, const QRectF& target) const {
    if (!d_ || target.isEmpty() || !d_->paint) return;
    d_->paint(painter, target);
}

void KVImage::drawAt(QPainter& painter, QPointF origin, const QRectF& clip) const {
    if (!d_) return;
    painter.save();
    // Intersecting keeps a clip the caller has already set.
    painter.setClipRect(clip, Qt::IntersectClip);
    draw(painter, QRectF(origin, d_->size));
    painter.restore();
}

QImage KVImage::render(qreal scale) const {
    // Written as a negation so that a NaN scale is refused too.
    if (!d_ || d_->size.isEmpty() || !(scale > 0)) return {};
    // Rounded up so that no edge is lost: 10.5 points at scale 1.5 are 15.75, hence 16 pixels.
    const QSize pixels(qMax(1, qCeil(d_->size.width() * scale)), qMax(1, qCeil(d_->size.height() * scale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // From here the painter works in points, which is why the target below is the unscaled size.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, QRectF(QPointF(0, 0), d_->size));
    return image;
}

qreal KVImage::paintScale(const QPainter& painter) {
    // The bounding box of a mapped unit square also covers rotation. A painter that shrinks to 0.5
    // still reports 1.
    const QRectF unit = painter.deviceTransform().mapRect(QRectF(0, 0, 1, 1));
    return std::clamp(std::max(unit.width(), unit.height()), 1.0, 8.0);
}

}  // namespace pn
