/*
 * Looks up themed pictures and derives tinted or badged ones from them. The lookups pass straight
 * to the shared theme manager. A derived picture is a KVImage built from a size and a drawing
 * function, so the work happens at painting time and at the target's scale. Tints go through an
 * offscreen layer, while badges are drawn directly over the picture in its own units and then
 * scaled with it.
 */
#include "PultaroApp/widgets/image/ImageAdditions.h"

#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>

#include "PultaroApp/widgets/image/HexColor.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"

namespace pn {

KVImage themedImageNamed(const QString& name) { return KVThemeManager::shared().imageNamed(name); }
KVImage themedIconNamed(const QString& name) { return KVThemeManager::shared().iconNamed(name); }
KVImage themedIconAlertsNamed() { return KVThemeManager::shared().iconAlertsNamed(); }
KVImage themedIconAlertsNamedAlwaysConnected() { return KVThemeManager::shared().iconAlertsNamedAlwaysConnected(); }
KVImage themedTrafficNamed(const QString& name) { return KVThemeManager::shared().trafficNamed(name); }
KVImage namedImage(const QString& name) { return KVThemeManager::shared().namedImage(name); }

namespace {

// Paints `source` into an offscreen layer at the painter's scale, lets `finish`
// work on the layer, and draws the layer into the target.
void paintThroughLayer(QPainter& painter, const QRectF& target, const KVImage& source,
                       const std::function<void(QPainter&, const QRectF&)>& finish) {
    // The layer is sized in device pixels, rounded up and at least 1 by 1: a 10.5 wide target at
    // scale 2 gets 21 pixels. The device pixel ratio set below lets the drawing keep using the
    // target's units.
    const qreal scale = KVImage::paintScale(painter);
    const QSize pixels(qMax(1, qCeil(target.width() * scale)), qMax(1, qCeil(target.height() * scale)));
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before anything is blended onto
    // it.
    layer.fill(Qt::transparent);
    layer.setDevicePixelRatio(scale);
    {
        // Scoped so that the layer's painter has ended before the layer is drawn.
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        const QRectF local(QPointF(0, 0), target.size());
        source.draw(layerPainter, local);
        finish(layerPainter, local);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, layer);
    painter.restore();
}

}  // namespace

KVImage tintedImageWithColor(const KVImage& image, const QColor& colour, QPainter::CompositionMode mode) {
    if (!image) return {};
    // The outer function captures by value because it outlives this call; the inner one may use
    // references, as it runs before paintThroughLayer returns. Using a layer confines the
    // composition mode to the picture's pixels, leaving what the painter already holds out of the
    // blend.
    return KVImage(image.size(), [image, colour, mode](QPainter& painter, const QRectF& target) {
        paintThroughLayer(painter, target, image, [&](QPainter& layer, const QRectF& local) {
            layer.setCompositionMode(mode);
            layer.fillRect(local, colour);
        });
    });
}

KVImage imageWithOverlayOfColor(const KVImage& image, const QColor& colour, float alpha) {
    QColor covering = colour;
    covering.setAlphaF(std::clamp(alpha, 0.f, 1.f));
    // SourceAtop keeps the picture's own alpha, so transparent parts stay transparent and only the
    // covered pixels shift towards the colour.
    return tintedImageWithColor(image, covering, QPainter::CompositionMode_SourceAtop);
}

KVImage lighterImage(const KVImage& image) { return imageWithOverlayOfColor(image, Qt::white, 0.5f); }
KVImage darkerImage(const KVImage& image) { return imageWithOverlayOfColor(image, Qt::black, 0.5f); }

BadgeStyle badgeStyleForZone(const QString& zone) {
    const QString lower = zone.toLower();
    return lower == QLatin1String("dax") || lower == QLatin1String("latam") ? BadgeStyle::Zone : BadgeStyle::Default;
}

// The height follows the text and the width is never less than the height, so short texts get a
// circle and long ones a wider ellipse. For a 32 by 32 picture and 6 by 13 text, d and e are both
// 15: outer is 17 square at (15, 15), inner 15 square at (16, 16), and the text starts at (20.5,
// 17).
BadgeGeometry badgeGeometry(QSizeF pictureSize, QSizeF textSize) {
    const qreal width = pictureSize.width();
    const qreal height = pictureSize.height();
    const qreal d = std::max(textSize.height() + 2, textSize.width() + 2);
    const qreal e = textSize.height() + 2;
    // Hugging the lower right corner; y runs downwards here.
    const QRectF outer(width - d - 2, height - (e + 2), d + 2, e + 2);
    const QRectF inner(width - d - 1, height - 1 - e, d, e);
    const QPointF text(inner.center().x() - textSize.width() / 2, inner.center().y() - textSize.height() / 2);
    return {outer, inner, text};
}

QFont badgeFont(qreal pixelSize) {
    QFont font(QStringLiteral("Helvetica"));
    // Qt accepts only pixel sizes above zero, hence the floor of 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setBold(true);
    return font;
}

namespace {

void paintBadge(QPainter& painter, QSizeF pictureSize, const QString& text, qreal fontSize, BadgeStyle style) {
    const QFont font = badgeFont(fontSize);
    const QFontMetricsF metrics(font);
    const QSizeF textSize(metrics.horizontalAdvance(text), metrics.height());
    const BadgeGeometry geometry = badgeGeometry(pictureSize, textSize);
    const bool zone = style == BadgeStyle::Zone;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(zone ? QColor(Qt::white) : QColor(0, 0, 255));
    // The larger ellipse goes first; the inner one then covers all but a rim one unit wide.
    painter.drawEllipse(geometry.outer);
    painter.setBrush(zone ? QColor::fromRgbF(81 / 255.f, 198 / 255.f, 217 / 255.f) : QColor(Qt::white));
    painter.drawEllipse(geometry.inner);
    painter.setFont(font);
    painter.setPen(colorWithHexColorString(QStringLiteral("00518C")));
    painter.drawText(QRectF(geometry.textOrigin, textSize), Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

KVImage badged(const KVImage& image, QSizeF size, const QString& text, qreal fontSize, BadgeStyle style) {
    return KVImage(size, [image, size, text, fontSize, style](QPainter& painter, const QRectF& target) {
        image.draw(painter, target);
        if (text.isEmpty()) return;
        painter.save();
        // From here on the units are those of `size`, so the badge keeps its proportion to the
        // picture at any target size. This divides by `size`, which must not be empty.
        painter.translate(target.topLeft());
        painter.scale(target.width() / size.width(), target.height() / size.height());
        // A long text makes the badge wider than the picture; the part past the left edge is cut
        // off.
        painter.setClipRect(QRectF(QPointF(0, 0), size));
        paintBadge(painter, size, text, fontSize, style);
        painter.restore();
    });
}

// Read when the badged picture is made, so a later zone change does not alter pictures already
// built.
BadgeStyle sharedStyle() { return badgeStyleForZone(KVThemeManager::shared().zone()); }

}  // namespace

KVImage imageWithBadge(const KVImage& image, const QString& text) {
    return imageWithBadge(image, text, sharedStyle());
}

KVImage imageWithBadge(const KVImage& image, const QString& text, BadgeStyle style) {
    if (!image || image.size().isEmpty()) return {};
    return badged(image, image.size(), text, 11, style);
}

KVImage iconWithBadge(const KVImage& image, const QString& text) { return iconWithBadge(image, text, sharedStyle()); }

KVImage iconWithBadge(const KVImage& image, const QString& text, BadgeStyle style) {
    if (!image) return {};
    // A count of "0" shows the plain icon, since an empty text draws no badge.
    const QString shown = text == QLatin1String("0") ? QString() : text;
    return badged(image, QSizeF(128, 128), shown, 22, style);
}

}  // namespace pn
