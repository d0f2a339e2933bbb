/*
 * Paints a level as a row of rounded segments. setLevel bounds the value and asks for a repaint
 * only when it changed; paintEvent derives the number of filled segments from it and asks
 * segmentColour for the colour of each. The stored level has no upper cap, so that a level above
 * the scale can be told from a full one.
 */
#include "PultaroApp/expenses/ui/ExpensesLevelIndicator.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

ExpensesLevelIndicator::ExpensesLevelIndicator(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ExpensesLevelIndicator::setLevel(double level) {
    // NaN and infinity count as 0: NaN never equals the stored level, so each call would repaint,
    // and neither can be converted to a number of segments.
    const double bounded = std::isfinite(level) ? std::max(0.0, level) : 0.0;
    if (bounded == level_) return;
    level_ = bounded;
    update();
}

QColor ExpensesLevelIndicator::segmentColour(int segment) const {
    if (level_ > kSegments) return QColor(0xc6, 0x28, 0x28);  // over the limit
    // Segments count from 0, so 7 and 8 are amber and 9 alone is red. At exactly 10 the bar is
    // full but still in three colours.
    if (segment >= 9) return QColor(0xc6, 0x28, 0x28);
    if (segment >= 7) return QColor(0xef, 0x8f, 0x00);
    return QColor(0x3f, 0xa3, 0x4d);
}

void ExpensesLevelIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal gap = 3;
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Ten cells share what nine gaps leave: an area 179 wide gives (179 - 27) / 10 = 15.2 for
    // each.
    const qreal width = (area.width() - gap * (kSegments - 1)) / kSegments;
    // Cut off, not rounded: 7.9 fills seven segments, all green, and 8 adds the first amber one.
    const int filled = static_cast<int>(std::min<double>(level_, kSegments));
    for (int i = 0; i < kSegments; ++i) {
        const QRectF cell(area.left() + i * (width + gap), area.top(), width, area.height());
        QPainterPath path;
        path.addRoundedRect(cell, 2, 2);
        painter.fillPath(path, i < filled ? segmentColour(i) : QColor(0xdd, 0xe3, 0xe8));
        painter.setPen(QColor(0, 0, 0, 40));
        painter.drawPath(path);
    }
}
