/*
 * Draws the lines of a data source over a white plot with two axes, tick marks, an optional grid
 * and zero lines. Each paint works out the plot rectangle and both value ranges once, as Scales,
 * and hands them to drawAxes() and then drawLines(), so that both share one mapping and the lines
 * lie on top. Points are fetched from the source during painting, so refresh() is needed after its
 * data changes. The setters store a setting and schedule a repaint.
 */
#include "PultaroApp/widgets/views/TwoDGraphView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

using Axis = TwoDGraphDataSource::Axis;

// Room around the plot for the tick labels and the axis labels.
constexpr qreal kLeftRoom = 56;
// The margins are fixed and not measured from the text, so long tick texts or large label fonts do
// not push the plot inwards.
constexpr qreal kBottomRoom = 38;
constexpr qreal kTopRoom = 10;
constexpr qreal kRightRoom = 14;
constexpr qreal kTickLength = 4;

QString valueText(double value) {
    // Values within a billionth of a whole number lose their decimals: 3.0 gives "3", 2.5 gives
    // "2.5".
    if (std::abs(value - std::round(value)) < 1e-9) return QString::number(static_cast<long long>(std::llround(value)));
    return QString::number(value, 'f', 1);
}

}  // namespace

TwoDGraphView::TwoDGraphView(QWidget* parent) : QWidget(parent) {
    // The font is copied at construction; an axis label keeps it until setAxisLabel() gives
    // another.
    for (AxisSettings& axis : axes_) axis.labelFont = font();
}

void TwoDGraphView::setDataSource(TwoDGraphDataSource* source) {
    // Without a source the axes are still drawn, over the default range, and there are no lines.
    source_ = source;
    update();
}

void TwoDGraphView::setTickMarkCount(Axis axis, int count) {
    // Zero gives no ticks; the upper bound limits the work of each paint.
    settings(axis).tickMarks = std::clamp(count, 0, 100);
    update();
}

void TwoDGraphView::setAxisLabel(Axis axis, const QString& label, const QFont& labelFont) {
    settings(axis).label = label;
    settings(axis).labelFont = labelFont;
    update();
}

void TwoDGraphView::setDrawsLineAtZero(Axis axis, bool draws) {
    settings(axis).lineAtZero = draws;
    update();
}

void TwoDGraphView::setShowsGrid(bool shows) {
    showsGrid_ = shows;
    update();
}

void TwoDGraphView::refresh() { update(); }

QRectF TwoDGraphView::plotRect() const {
    const qreal left = kLeftRoom + (settings(Axis::YAxis).label.isEmpty() ? 0 : 4);
    // A view 400 wide and 200 high without a y label has a plot of 330 by 152. The floor of 1
    // keeps the size positive when the view is smaller than its margins.
    return QRectF(left, kTopRoom, std::max<qreal>(1, width() - left - kRightRoom),
                  std::max<qreal>(1, height() - kTopRoom - kBottomRoom));
}

TwoDGraphView::Range TwoDGraphView::range(Axis axis) const {
    Range range;
    const int lines = source_ ? source_->numberOfLines() : 0;
    bool first = true;
    for (int line = 0; line < lines; ++line) {
        const double low = source_->minimumValue(line, axis);
        const double high = source_->maximumValue(line, axis);
        // A line with a NaN or infinite bound is left out of this axis's range, as it would spoil
        // the scale for the others.
        if (!std::isfinite(low) || !std::isfinite(high)) continue;
        // The first usable line replaces the default bounds; otherwise data from 50 to 60 would be
        // stretched to take in the default.
        range.minimum = first ? low : std::min(range.minimum, low);
        range.maximum = first ? high : std::max(range.maximum, high);
        first = false;
    }
    // An empty or inverted range would divide by zero; show one unit instead.
    if (!(range.maximum > range.minimum)) range.maximum = range.minimum + 1;
    return range;
}

TwoDGraphView::Scales TwoDGraphView::scales() const { return {plotRect(), range(Axis::XAxis), range(Axis::YAxis)}; }

// Relies on range() for a divisor above zero. Widget y grows downwards, so values are subtracted
// from the bottom: with a plot from 10 to 162 and a range of 0 to 100, the value 25 lands at 162 -
// 38 = 124.
QPointF TwoDGraphView::Scales::map(const QPointF& value) const {
    return {plot.left() + (value.x() - x.minimum) / (x.maximum - x.minimum) * plot.width(),
            plot.bottom() - (value.y() - y.minimum) / (y.maximum - y.minimum) * plot.height()};
}

// Works out the scales afresh on each call, asking the source for its bounds again; the painting
// code reuses one Scales instead.
QPointF TwoDGraphView::mapToView(const QPointF& value) const { return scales().map(value); }

double TwoDGraphView::tickValue(int index, Axis axis, const Range& r) const {
    const int count = settings(axis).tickMarks;
    // A single tick sits at the minimum, and this also avoids dividing by zero below.
    if (count <= 1) return r.minimum;
    // Both ends get a tick: 5 ticks over 0 to 100 stand at 0, 25, 50, 75 and 100.
    return r.minimum + (r.maximum - r.minimum) * index / (count - 1);
}

QString TwoDGraphView::tickLabel(int index, Axis axis, double value) const {
    const QString fallback = valueText(value);
    // The source may replace the number with its own text; it is given the plain one to fall back
    // on.
    return source_ ? source_->labelForTickMark(index, axis, fallback) : fallback;
}

void TwoDGraphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const Scales frame = scales();
    drawAxes(painter, frame);
    drawLines(painter, frame);
}

void TwoDGraphView::drawAxes(QPainter& painter, const Scales& scales) const {
    const QRectF& plot = scales.plot;
    const QColor gridColour(0xdd, 0xdd, 0xdd);
    const QColor axisColour(0x44, 0x44, 0x44);
    // Tick texts use the painter's starting font; the axis label fonts are set later, inside
    // save() and restore().
    const QFontMetricsF metrics(painter.font());
    const int yTicks = settings(Axis::YAxis).tickMarks;
    const int xTicks = settings(Axis::XAxis).tickMarks;

    for (int i = 0; i < yTicks; ++i) {
        const double value = tickValue(i, Axis::YAxis, scales.y);
        // Just the y of the result is used, so it does not matter whether x = 0 lies in the range.
        const qreal y = scales.map({0, value}).y();
        if (showsGrid_) {
            painter.setPen(QPen(gridColour, 1));
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        painter.setPen(QPen(axisColour, 1));
        painter.drawLine(QPointF(plot.left() - kTickLength, y), QPointF(plot.left(), y));
        const QString text = tickLabel(i, Axis::YAxis, value);
        // The box ends 3 points left of the tick and is centred on it, so right-aligned numbers
        // line up.
        const QRectF box(0, y - metrics.height() / 2, plot.left() - kTickLength - 3, metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
    }
    for (int i = 0; i < xTicks; ++i) {
        const double value = tickValue(i, Axis::XAxis, scales.x);
        const qreal x = scales.map({value, 0}).x();
        if (showsGrid_) {
            painter.setPen(QPen(gridColour, 1));
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
        painter.setPen(QPen(axisColour, 1));
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + kTickLength));
        const QString text = tickLabel(i, Axis::XAxis, value);
        // The box follows the text width, so an end label may reach past the plot into the side
        // margin.
        const qreal w = metrics.horizontalAdvance(text) + 4;
        painter.drawText(QRectF(x - w / 2, plot.bottom() + kTickLength + 1, w, metrics.height()), Qt::AlignCenter,
                         text);
    }

    // Zero lines, where zero lies inside the range.
    painter.setPen(QPen(axisColour.lighter(150), 1));
    const Range& xr = scales.x;
    const Range& yr = scales.y;
    // The y axis setting draws the horizontal line at y = 0. The bounds count as inside, so a
    // range starting at 0 puts it on the plot's bottom edge.
    if (settings(Axis::YAxis).lineAtZero && yr.minimum <= 0 && yr.maximum >= 0) {
        const qreal y = scales.map({0, 0}).y();
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    if (settings(Axis::XAxis).lineAtZero && xr.minimum <= 0 && xr.maximum >= 0) {
        const qreal x = scales.map({0, 0}).x();
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }

    // Drawn after the grid and the zero lines so that the axes cover them where they coincide.
    painter.setPen(QPen(axisColour, 1));
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());

    const AxisSettings& xLabel = settings(Axis::XAxis);
    if (!xLabel.label.isEmpty()) {
        painter.save();
        painter.setFont(xLabel.labelFont);
        const QFontMetricsF labelMetrics(xLabel.labelFont);
        painter.drawText(QRectF(plot.left(), height() - labelMetrics.height() - 1, plot.width(), labelMetrics.height()),
                         Qt::AlignCenter, xLabel.label);
        painter.restore();
    }
    const AxisSettings& yLabel = settings(Axis::YAxis);
    if (!yLabel.label.isEmpty()) {
        // Written upwards along the left edge, centred on the plot.
        painter.save();
        painter.setFont(yLabel.labelFont);
        const QFontMetricsF labelMetrics(yLabel.labelFont);
        painter.translate(1, plot.center().y());
        // After this turn, local x runs up the view and local y runs to the right. That is why the
        // text box is as wide as the plot is high and is centred on 0.
        painter.rotate(-90);
        painter.drawText(QRectF(-plot.height() / 2, 0, plot.height(), labelMetrics.height()), Qt::AlignCenter,
                         yLabel.label);
        painter.restore();
    }
}

void TwoDGraphView::drawLines(QPainter& painter, const Scales& scales) const {
    if (!source_) return;
    painter.save();
    // Keeps points beyond the reported bounds out of the margins. The extra unit at the top and
    // right leaves room for the stroke of a line running along the maximum.
    painter.setClipRect(scales.plot.adjusted(0, -1, 1, 0));
    painter.setRenderHint(QPainter::Antialiasing);
    const int lines = source_->numberOfLines();
    for (int line = 0; line < lines; ++line) {
        const QVector<QPointF> points = source_->dataForLine(line);
        if (points.isEmpty()) continue;
        QPainterPath path;
        bool started = false;
        for (const QPointF& point : points) {
            // Skipped points leave no gap: the path joins the finite neighbours on either side
            // with a straight segment.
            if (!std::isfinite(point.x()) || !std::isfinite(point.y())) continue;
            const QPointF at = scales.map(point);
            if (started) {
                path.lineTo(at);
            } else {
                // The path starts at the first finite point; starting with lineTo() would draw a
                // stray segment from the origin.
                path.moveTo(at);
                started = true;
            }
        }
        painter.setPen(QPen(source_->colorForLine(line), 1.5));
        painter.drawPath(path);
    }
    painter.restore();
}
