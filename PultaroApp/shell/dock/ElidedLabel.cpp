/*
 * Draws a label's text on one line, cut to the current width. The cut is worked out at each paint,
 * so text() keeps the whole string and a wider label shows more of it.
 */
#include "PultaroApp/shell/dock/ElidedLabel.h"

#include <QPainter>

namespace pn::dock {

ElidedLabel::ElidedLabel(QWidget* parent, Qt::TextElideMode mode) : QLabel(parent), mode_(mode) {
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::setTextColor(const QColor& colour) {
    QPalette palette = this->palette();
    // paintEvent takes its pen from this palette role.
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), mode_, std::max(0, contentsRect().width()));
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}

}  // namespace pn::dock
