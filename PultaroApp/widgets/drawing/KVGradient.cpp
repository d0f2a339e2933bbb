/*
 * Keeps colour stops sorted by position and turns them into the colours in between, mixed in RGB
 * or along the hue circle, and into fills. The builders that add or remove stops return changed
 * copies, and the presets are made by chaining addColorStop or inserting stops directly. Each fill
 * method samples colorAtPosition through sampledStops and hands the result to a Qt gradient. For
 * the hue modes, colorAtPosition converts with rgbToHsv, mixes, and converts back with hsvToRgb.
 */
#include "PultaroApp/widgets/drawing/KVGradient.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace pn {

namespace {

KVGradient::Stop stopOf(const QColor& colour, float position) {
    const QColor rgb = colour.toRgb();
    return {float(rgb.redF()), float(rgb.greenF()), float(rgb.blueF()), float(rgb.alphaF()), position};
}

QColor grey(float level) { return QColor::fromRgbF(level, level, level, 1.f); }
QColor rgb(float r, float g, float b) { return QColor::fromRgbF(r, g, b, 1.f); }

// addColorStop returns a copy, hence the reassignment. Stops that share a position keep the order
// of the list.
KVGradient gradientOf(std::initializer_list<std::pair<QColor, float>> stops,
                      KVGradient::BlendingMode mode = KVGradient::Linear) {
    KVGradient gradient;
    for (const auto& [colour, position] : stops) gradient = gradient.addColorStop(colour, position);
    gradient.setBlendingMode(mode);
    return gradient;
}

float mix(float a, float b, float t) { return a + (b - a) * t; }

// Samples per gradient for painting: enough for smooth hue paths.
constexpr int kSamples = 128;

// Takes 129 colours, both ends included, since Qt's linear mixing between two stops can't follow a
// hue path. Two stops at 0.5 become a step one sample wide: sample 64 gets the first one's colour
// and sample 65 already lies past the second.
QGradientStops sampledStops(const KVGradient& gradient) {
    QGradientStops stops;
    for (int i = 0; i <= kSamples; ++i) {
        const float t = float(i) / kSamples;
        stops.append({t, gradient.colorAtPosition(t)});
    }
    return stops;
}

}  // namespace

// A grey has no hue and returns NaN, which lets colorAtPosition tell it from a red. (1, 0.5, 0)
// gives hue 30 with saturation and value 1. When red is highest, a negative angle is lifted by
// 360, so (1, 0, 0.5) gives 330 and not -30.
Hsv rgbToHsv(float red, float green, float blue) {
    const float v = std::max({red, green, blue});
    const float m = std::min({red, green, blue});
    float hue = std::numeric_limits<float>::quiet_NaN();
    if (v != m) {
        const float d = v - m;
        if (v == red) {
            hue = 60 * (green - blue) / d + (green < blue ? 360 : 0);
        } else if (v == green) {
            hue = 120 + 60 * (blue - red) / d;
        } else {
            hue = 240 + 60 * (red - green) / d;
        }
    }
    // Black would divide by 0, so its saturation is set to 0.
    return {hue, v == 0 ? 0.f : 1 - m / v, v};
}

void hsvToRgb(Hsv hsv, float& red, float& green, float& blue) {
    const float h = std::isnan(hsv.hue) ? 0.f : std::fmod(hsv.hue, 359.f);
    const float x = h / 60;
    const float floorX = std::floor(x);
    // % keeps the sign in C++, so the remainder is shifted into 0 to 5. A hue of -30 gives floorX
    // -1, sector 5 and f 0.5, which at full saturation and value is (1, 0, 0.5).
    const int sector = ((int(floorX) % 6) + 6) % 6;
    const float f = x - floorX;
    const float s = hsv.saturation, v = hsv.value;
    // Across a sector p stays the lowest component, q falls and u rises.
    const float p = v * (1 - s), q = v * (1 - s * f), u = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: red = v, green = u, blue = p; break;
        case 1: red = q, green = v, blue = p; break;
        case 2: red = p, green = v, blue = u; break;
        case 3: red = p, green = q, blue = v; break;
        case 4: red = u, green = p, blue = v; break;
        default: red = v, green = p, blue = q; break;
    }
}

KVGradient KVGradient::gradientWithBeginningColor(const QColor& begin, const QColor& end) {
    return gradientOf({{begin, 0.f}, {end, 1.f}});
}

// The two stops at 0.5 make a hard edge: the first pair blends up to it and the second pair starts
// afresh.
KVGradient KVGradient::aquaSelectedGradient() {
    return gradientOf({{rgb(0.58f, 0.86f, 0.98f), 0}, {rgb(0.42f, 0.68f, 0.90f), 0.5f},
                       {rgb(0.64f, 0.80f, 0.94f), 0.5f}, {rgb(0.56f, 0.70f, 0.90f), 1}});
}
KVGradient KVGradient::aquaNormalGradient() {
    return gradientOf({{grey(0.95f), 0}, {grey(0.83f), 0.5f}, {grey(0.95f), 0.5f}, {grey(0.92f), 1}});
}
KVGradient KVGradient::aquaPressedGradient() {
    return gradientOf({{grey(0.80f), 0}, {grey(0.64f), 0.5f}, {grey(0.80f), 0.5f}, {grey(0.77f), 1}});
}
KVGradient KVGradient::unifiedSelectedGradient() { return gradientOf({{grey(0.85f), 0}, {grey(0.95f), 1}}); }
KVGradient KVGradient::unifiedNormalGradient() { return gradientOf({{grey(0.75f), 0}, {grey(0.90f), 1}}); }
KVGradient KVGradient::unifiedPressedGradient() { return gradientOf({{grey(0.60f), 0}, {grey(0.75f), 1}}); }
KVGradient KVGradient::unifiedDarkGradient() { return gradientOf({{grey(0.68f), 0}, {grey(0.83f), 1}}); }
KVGradient KVGradient::norvaneToolBarGradient() {
    return gradientOf({{rgb(0.45f, 0.61f, 0.98f), 0}, {rgb(0.45f, 0.61f, 0.98f), 0.25f}, {grey(1), 1}});
}
KVGradient KVGradient::norvaneDeviceInfoGradient() {
    return gradientOf({{rgb(0.87f, 0.90f, 1.0f), 0}, {rgb(0.87f, 0.90f, 1.0f), 0.5f}, {grey(1), 1}});
}
KVGradient KVGradient::sourceListSelectedGradient() {
    return gradientOf({{rgb(0.06f, 0.37f, 0.85f), 0}, {rgb(0.30f, 0.60f, 0.92f), 1}});
}
KVGradient KVGradient::sourceListUnselectedGradient() { return gradientOf({{grey(0.43f), 0}, {grey(0.60f), 1}}); }
// The hue climbs from 0 to about 272 (240 + 60 * 0.54) through yellow, green and blue. Mixing in
// RGB would show no green, as both ends have none.
KVGradient KVGradient::rainbowGradient() { return gradientOf({{rgb(1, 0, 0), 0}, {rgb(0.54f, 0, 1), 1}}, Chromatic); }

KVGradient KVGradient::hydrogenSpectrumGradient() {
    struct Line {
        float hue, position, width;
    };
    const Line lines[] = {{22, 0.145f, 0.01f}, {200, 0.71f, 0.008f}, {253, 0.885f, 0.005f}, {275, 0.965f, 0.003f}};
    KVGradient gradient;
    for (const Line& line : lines) {
        // Each line becomes three stops: near black, full brightness, near black. The first line
        // gets hue 20.2 at 0.135, 22 at 0.145 and 23.8 at 0.155. The outer value is 0.001 because
        // pure black would lose its hue in rgbToHsv.
        const std::pair<Hsv, float> points[] = {{{line.hue - 180 * line.width, 1, 0.001f}, line.position - line.width},
                                                {{line.hue, 1, 1}, line.position},
                                                {{line.hue + 180 * line.width, 1, 0.001f}, line.position + line.width}};
        for (const auto& [hsv, position] : points) {
            float r, g, b;
            hsvToRgb(hsv, r, g, b);
            gradient.addElement({r, g, b, 1, position});
        }
    }
    gradient.setBlendingMode(Chromatic);
    return gradient;
}

// Inserts in place so that stops_ stays sorted, which the search in colorAtPosition depends on.
void KVGradient::addElement(const Stop& stop) {
    // After the last stop at or before its position, so equal positions keep their order.
    auto at = std::upper_bound(stops_.begin(), stops_.end(), stop.position,
                               [](float position, const Stop& s) { return position < s.position; });
    stops_.insert(at, stop);
}

KVGradient KVGradient::gradientWithAlphaComponent(float alpha) const {
    KVGradient copy;
    for (Stop stop : stops_) {
        stop.alpha = alpha;
        copy.addElement(stop);
    }
    return copy;
}

KVGradient KVGradient::gradientWithBlendingMode(BlendingMode mode) const {
    KVGradient copy = *this;
    copy.mode_ = mode;
    return copy;
}

KVGradient KVGradient::addColorStop(const QColor& colour, float position) const {
    KVGradient copy = *this;
    copy.addElement(stopOf(colour, position));
    return copy;
}

KVGradient KVGradient::removeColorStopAtIndex(int index) const {
    // An empty gradient throws for every index.
    if (index < 0 || std::size_t(index) >= stops_.size()) {
        throw std::out_of_range(QStringLiteral("-[KVGradient removeColorStopAtIndex:]: index (%1) beyond bounds")
                                    .arg(index)
                                    .toStdString());
    }
    KVGradient copy = *this;
    copy.stops_.erase(copy.stops_.begin() + index);
    return copy;
}

KVGradient KVGradient::removeColorStopAtPosition(float position) const {
    KVGradient copy = *this;
    // Compares floats exactly, so a position that is merely close isn't found and throws. Where
    // several stops share the position, only the first is removed.
    auto at = std::find_if(copy.stops_.begin(), copy.stops_.end(),
                           [position](const Stop& s) { return s.position == position; });
    if (at == copy.stops_.end()) {
        throw std::out_of_range(
            QStringLiteral("-[KVGradient removeColorStopAtPosition:]: no such colorStop at position (%1)")
                .arg(double(position), 0, 'f', 6)
                .toStdString());
    }
    copy.stops_.erase(at);
    return copy;
}

QColor KVGradient::colorStopAtIndex(int index) const {
    if (index < 0 || std::size_t(index) >= stops_.size()) {
        throw std::out_of_range("-[KVGradient colorStopAtIndex:]: index beyond bounds");
    }
    const Stop& s = stops_[std::size_t(index)];
    return QColor::fromRgbF(s.red, s.green, s.blue, s.alpha);
}

QColor KVGradient::colorAtPosition(float t) const {
    if (stops_.empty()) return QColor::fromRgbF(1, 1, 1, 1);
    // Moves on while t lies strictly beyond the next stop, so a t on a shared position takes the
    // first stop there. Past the last stop, s2 falls back to s1 and the end colour continues.
    std::size_t first = 0;
    while (first + 1 < stops_.size() && t > stops_[first + 1].position) ++first;
    const Stop& s1 = stops_[first];
    const Stop& s2 = first + 1 < stops_.size() ? stops_[first + 1] : s1;
    const auto colour = [](const Stop& s) { return QColor::fromRgbF(s.red, s.green, s.blue, s.alpha); };
    const float span = s2.position - s1.position;
    // The share of the way from s1 to s2: t 0.3 between 0.2 and 0.6 gives 0.25. Stops at one
    // position have span 0 and skip the division.
    const float f = span > 0 ? (t - s1.position) / span : 0;

    if (mode_ == Linear) {
        if (t <= s1.position) return colour(s1);
        if (t >= s2.position) return colour(s2);
        return QColor::fromRgbF(mix(s1.red, s2.red, f), mix(s1.green, s2.green, f), mix(s1.blue, s2.blue, f),
                                mix(s1.alpha, s2.alpha, f));
    }

    Hsv h1 = rgbToHsv(s1.red, s1.green, s1.blue);
    Hsv h2 = rgbToHsv(s2.red, s2.green, s2.blue);
    // A grey end borrows the other end's hue, so no stray hues appear on the way. With two greys
    // the saturation is 0 and the hue doesn't matter.
    if (std::isnan(h1.hue) && std::isnan(h2.hue)) {
        h1.hue = h2.hue = 0;
    } else if (std::isnan(h1.hue)) {
        h1.hue = h2.hue;
    } else if (std::isnan(h2.hue)) {
        h2.hue = h1.hue;
    }
    // Chromatic lets the hue only rise: 300 to 60 becomes 300 to 420, with 360 halfway.
    // InverseChromatic lets it only fall: 60 to 300 becomes 420 down to 300.
    if (mode_ == Chromatic && h1.hue > h2.hue) h2.hue += 360;
    if (mode_ == InverseChromatic && h2.hue > h1.hue) h1.hue += 360;
    Hsv result;
    float alpha;
    if (t <= s1.position) {
        result = h1, alpha = s1.alpha;
    } else if (t >= s2.position) {
        result = h2, alpha = s2.alpha;
    } else {
        result = {mix(h1.hue, h2.hue, f), mix(h1.saturation, h2.saturation, f), mix(h1.value, h2.value, f)};
        alpha = mix(s1.alpha, s2.alpha, f);
    }
    float r, g, b;
    hsvToRgb(result, r, g, b);
    return QColor::fromRgbF(std::clamp(r, 0.f, 1.f), std::clamp(g, 0.f, 1.f), std::clamp(b, 0.f, 1.f), alpha);
}

// Gives a line through the centre, just long enough that the end colours reach opposite corners.
// Both branches work out w * |cos| + h * |sin|: 100 by 50 at 30 degrees gives 86.6 + 25 = 111.6.
// Splitting at a tangent of 1 keeps the divisor well away from 0.
QLineF KVGradient::fillAxis(const QRectF& rect, qreal angle) {
    const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // y runs downwards here, so "up" (90 degrees) starts at the bottom edge.
    if (angle == 0) return QLineF(x, y + h / 2, x + w, y + h / 2);
    if (angle == 90) return QLineF(x + w / 2, y + h, x + w / 2, y);
    qreal r = qDegreesToRadians(angle);
    qreal length;
    if (std::abs(std::tan(r)) > 1) {
        const qreal r2 = r - M_PI_2;
        length = h / std::abs(std::cos(r2)) + std::abs(std::sin(r2)) * (w - std::abs(std::tan(r2)) * h);
    } else {
        length = w / std::abs(std::cos(r)) + (h - std::abs(std::tan(r)) * w) * std::abs(std::sin(r));
    }
    const QPointF centre = rect.center();
    const QPointF half(std::cos(r) * length / 2, -std::sin(r) * length / 2);
    return QLineF(centre - half, centre + half);
}

void KVGradient::fillRect(QPainter& painter, const QRectF& rect, qreal angle) const {
    if (rect.isEmpty()) return;
    const QLineF axis = fillAxis(rect, angle);
    QLinearGradient shading(axis.p1(), axis.p2());
    shading.setStops(sampledStops(*this));
    painter.save();
    // Narrows the caller's clip instead of replacing it, and restore brings the old one back.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, shading);
    painter.restore();
}

void KVGradient::radialFillRect(QPainter& painter, const QRectF& rect) const {
    if (rect.isEmpty()) return;
    const qreal w = rect.width(), h = rect.height();
    // A circle with half the longer side as its radius, squashed into the rectangle by the scale
    // below: 200 by 100 gives radius 100 and a vertical scale of 0.5. Corners outside the ellipse
    // keep the last colour.
    QRadialGradient shading(QPointF(0, 0), std::max(w, h) / 2);
    shading.setStops(sampledStops(*this));
    painter.save();
    // Clipped before the transform, while rect still fits the painter's coordinates.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.translate(rect.center());
    painter.scale(h <= w ? 1.0 : w / h, h <= w ? h / w : 1.0);
    const qreal side = std::max(w, h);
    painter.fillRect(QRectF(-side / 2, -side / 2, side, side), shading);
    painter.restore();
}

void KVGradient::fillPath(QPainter& painter, const QPainterPath& path, qreal angle) const {
    const QRectF bounds = path.boundingRect();
    // A straight horizontal or vertical path has bounds without area and paints nothing.
    if (bounds.isEmpty()) return;
    painter.save();
    painter.setClipPath(path, Qt::IntersectClip);
    // The axis of the path's bounds at that angle, so a rotated path keeps its look.
    const QLineF axis = fillAxis(bounds, angle);
    QLinearGradient shading(axis.p1(), axis.p2());
    shading.setStops(sampledStops(*this));
    painter.fillRect(bounds, shading);
    painter.restore();
}

void KVGradient::radialFillPath(QPainter& painter, const QPainterPath& path) const {
    painter.save();
    painter.setClipPath(path, Qt::IntersectClip);
    // Adds its own clip to the path's and returns early for empty bounds.
    radialFillRect(painter, path.boundingRect());
    painter.restore();
}

}  // namespace pn
