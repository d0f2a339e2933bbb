#pragma once
// What the kit does with pictures: themed lookup by plain name (through the
// theme manager), count badges, lighter, darker and tinted copies. Every
// result is a new unnamed picture; a null source gives a null result.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

#include "PultaroApp/widgets/image/KVImage.h"

namespace pn {

// Themed lookup; each asks the shared theme manager.
KVImage themedImageNamed(const QString& name);
KVImage themedIconNamed(const QString& name);
KVImage themedIconAlertsNamed();
KVImage themedIconAlertsNamedAlwaysConnected();
KVImage themedTrafficNamed(const QString& name);
// The plain named-image lookup of the resources (no zone prefix).
KVImage namedImage(const QString& name);

// The picture with the whole of it covered by `colour` at `alpha`, only where
// the picture is opaque (source-atop).
KVImage imageWithOverlayOfColor(const KVImage& image, const QColor& colour, float alpha);
KVImage lighterImage(const KVImage& image);  // white at 0.5
KVImage darkerImage(const KVImage& image);   // black at 0.5
// The picture covered with the colour through a composition mode (source-atop
// by default).
KVImage tintedImageWithColor(const KVImage& image, const QColor& colour,
                             QPainter::CompositionMode mode = QPainter::CompositionMode_SourceAtop);

// Count badges. The zone style (zones "dax" and "latam") is a white ring
// with a cyan centre, the default style a blue ring with a white centre.
enum class BadgeStyle { Default, Zone };
BadgeStyle badgeStyleForZone(const QString& zone);

struct BadgeGeometry {
    QRectF outer;  // in the picture's coordinates, y downwards
    QRectF inner;
    QPointF textOrigin;  // top left of the text box
};
// Where a badge of a text of `textSize` goes on a picture `width` × `height`:
// in the lower right corner, a circle for short texts that widens leftwards.
BadgeGeometry badgeGeometry(QSizeF pictureSize, QSizeF textSize);
QFont badgeFont(qreal pixelSize);

// A copy with the text in a badge; nil or empty text: a plain copy ("0" is
// drawn). The style follows the shared theme's zone unless given.
KVImage imageWithBadge(const KVImage& image, const QString& text);
KVImage imageWithBadge(const KVImage& image, const QString& text, BadgeStyle style);
// A 128 × 128 icon of the picture with a larger badge; none for an empty text or "0".
KVImage iconWithBadge(const KVImage& image, const QString& text);
KVImage iconWithBadge(const KVImage& image, const QString& text, BadgeStyle style);

}  // namespace pn
