#pragma once
// A picture of the interface: a size in points, an optional resource name and
// a way to paint itself into any rectangle. Vector pictures (SVG) stay sharp
// at every scale; bitmaps pick their @2x file on HiDPI painters; derived
// pictures (badges, lighter and darker copies) are painted from their source
// at the scale they are drawn at. A null image draws nothing.
//
// Copies share the picture: two images are the same picture when isSameAs().

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

namespace pn {

class KVImage {
  public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;

    KVImage() = default;
    // A picture painted by `paint` into the rectangle it is given.
    KVImage(QSizeF size, Paint paint, QString name = {});

    // An SVG or PNG file (a PNG takes "<stem>@2x.png" beside it for HiDPI);
    // null when the file is missing or unreadable.
    static KVImage fromFile(const QString& path, const QString& name);
    static KVImage fromImage(const QImage& image);

    bool isNull() const { return d_ == nullptr; }
    explicit operator bool() const { return !isNull(); }
    bool isSameAs(const KVImage& other) const { return d_ == other.d_; }

    // The resource name a named picture was found under (its variants are
    // this name with "_rolled", "_pressed" or "_disabled"); empty otherwise.
    QString name() const;
    QSizeF size() const;

    // The same picture shown at another size.
    KVImage resized(QSizeF size) const;

    // Scaled into `target` (source-over, at the painter's opacity).
    void draw(QPainter& painter, const QRectF& target) const;
    // At its own size with its top left corner at `origin`, cut to `clip`.
    void drawAt(QPainter& painter, QPointF origin, const QRectF& clip) const;

    // Rendered to pixels at a scale (the device pixel ratio of the result).
    QImage render(qreal scale = 1.0) const;
    QPixmap pixmap(qreal scale = 1.0) const { return QPixmap::fromImage(render(scale)); }

    // The pixel scale a painter draws at (device pixel ratio and transform).
    static qreal paintScale(const QPainter& painter);

  private:
    struct Data {
        QSizeF size;
        Paint paint;
        QString name;
    };
    std::shared_ptr<const Data> d_;
};

}  // namespace pn
