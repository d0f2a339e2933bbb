#pragma once
// A colour gradient with any number of stops and three ways of blending
// between them: straight RGB, hue always increasing (chromatic) and hue
// always decreasing (inverse chromatic). Values: every change returns a new
// gradient. Fills of rectangles and paths at an angle (0 degrees left to
// right, 90 degrees bottom to top) and radial fills.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <stdexcept>
#include <vector>

namespace pn {

class KVGradient {
  public:
    enum BlendingMode { Linear = 0, Chromatic = 1, InverseChromatic = 2 };
    struct Stop {
        float red, green, blue, alpha, position;
        friend bool operator==(const Stop&, const Stop&) = default;
    };

    KVGradient() = default;
    static KVGradient gradientWithBeginningColor(const QColor& begin, const QColor& end);

    static KVGradient aquaSelectedGradient();
    static KVGradient aquaNormalGradient();
    static KVGradient aquaPressedGradient();
    static KVGradient unifiedSelectedGradient();
    static KVGradient unifiedNormalGradient();
    static KVGradient unifiedPressedGradient();
    static KVGradient unifiedDarkGradient();
    static KVGradient norvaneToolBarGradient();
    static KVGradient norvaneDeviceInfoGradient();
    static KVGradient sourceListSelectedGradient();
    static KVGradient sourceListUnselectedGradient();
    static KVGradient rainbowGradient();
    static KVGradient hydrogenSpectrumGradient();

    KVGradient gradientWithAlphaComponent(float alpha) const;  // back to linear blending
    KVGradient gradientWithBlendingMode(BlendingMode mode) const;
    KVGradient addColorStop(const QColor& colour, float position) const;
    // Throw std::out_of_range when there is no such stop.
    KVGradient removeColorStopAtIndex(int index) const;
    KVGradient removeColorStopAtPosition(float position) const;
    QColor colorStopAtIndex(int index) const;

    QColor colorAtPosition(float position) const;
    BlendingMode blendingMode() const { return mode_; }
    void setBlendingMode(BlendingMode mode) { mode_ = mode; }
    const std::vector<Stop>& stops() const { return stops_; }

    void drawSwatchInRect(QPainter& painter, const QRectF& rect) const { fillRect(painter, rect, 45); }
    void fillRect(QPainter& painter, const QRectF& rect, qreal angle) const;
    void radialFillRect(QPainter& painter, const QRectF& rect) const;
    void fillPath(QPainter& painter, const QPainterPath& path, qreal angle) const;
    void radialFillPath(QPainter& painter, const QPainterPath& path) const;

    // The axis of an angled fill in the rectangle (y downwards).
    static QLineF fillAxis(const QRectF& rect, qreal angle);

  private:
    void addElement(const Stop& stop);
    std::vector<Stop> stops_;  // sorted by position; equal positions in order of adding
    BlendingMode mode_ = Linear;
};

// Hue in degrees (NaN for greys), saturation and value in 0..1.
struct Hsv {
    float hue, saturation, value;
};
Hsv rgbToHsv(float red, float green, float blue);
void hsvToRgb(Hsv hsv, float& red, float& green, float& blue);

}  // namespace pn
