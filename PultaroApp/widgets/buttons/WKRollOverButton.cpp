/*
 * Draws the whole button from cached paths and turns mouse events into hover, press and menu
 * states. calculateLayout builds the title rectangle, plates and arrow for one widget size, and
 * painting, pressing and the path getters rebuild them first when lastFrameSize_ no longer
 * matches. Without a menu, clicks go through QPushButton. With one, a left press opens it at once
 * or starts a scheduler timer, and the timer, a release or a drag then ends in showMenu.
 */
#include "PultaroApp/widgets/buttons/WKRollOverButton.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "PultaroApp/widgets/WidgetScheduler.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"

namespace pn {

namespace {

constexpr qreal kSystemFontSize = 13;

QColor white(float level, float alpha = 1) { return QColor::fromRgbF(level, level, level, alpha); }
// Halves the alpha instead of replacing it, so a transparent colour stays transparent.
QColor disabledColor(QColor colour) {
    colour.setAlphaF(colour.alphaF() / 2);
    return colour;
}

}  // namespace

WKRollOverButton::WKRollOverButton(QWidget* parent) : WKRollOverButton(QString(), parent) {}

WKRollOverButton::WKRollOverButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
    // The shading colours are left invalid, so a shading mode shows nothing until the caller also
    // sets a shading colour.
    normalColors = {Qt::transparent, Qt::transparent, white(0.25f), white(0.25f), QColor()};
    mouseOverColors = {white(0.6f), Qt::transparent, Qt::white, Qt::white, QColor()};
    highlightedColors = {white(0.5f), Qt::transparent, Qt::white, Qt::white, QColor()};
    setFont(systemFontOfSize(kSystemFontSize, true));
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
}

// The timer's callback holds a bare pointer to this button, so a pending one must be cancelled
// before the button goes.
WKRollOverButton::~WKRollOverButton() { cancelMenuTimer(); }

void WKRollOverButton::setShadingMode(ShadingMode mode) {
    shadingMode_ = mode;
    update();
}
void WKRollOverButton::setShowArrow(bool show) {
    showArrow_ = show;
    update();
}
void WKRollOverButton::setBezelStyle(int style) {
    bezelStyle_ = style;
    // A default QSizeF is (-1, -1), which no widget size equals, so the next paint or query lays
    // out again.
    lastFrameSize_ = QSizeF();
    update();
}
void WKRollOverButton::setPopUpMenu(QMenu* menu) {
    menu_ = menu;
    lastFrameSize_ = QSizeF();
    update();
}
void WKRollOverButton::setTracksMouseInside(bool tracks) {
    tracksMouseInside_ = tracks;
    // leaveEvent ignores the pointer once tracking is off, so a hover still set here would outlast
    // the pointer's exit.
    if (!tracks) mouseOver_ = false;
    update();
}

void WKRollOverButton::calculateLayout() {
    const QSizeF frame = size();
    lastFrameSize_ = frame;
    const QFontMetricsF metrics(font());
    const qreal h = frame.height();
    QRectF text = QRectF(QPointF(0, 0), frame).adjusted(1.5, 1.5, -1.5, -1.5);
    const qreal r = std::max(0.0, h / 2 - 1.5);
    const qreal ascender = metrics.ascent();
    // For the stadium, the inset is how far the round end has curved in at half the ascent above
    // the middle. With a height of 22 and an ascent of 12, r is 9.5 and the inset is 9.5 -
    // sqrt(90.25 - 36), about 2.1.
    qreal inset;
    if (bezelStyle_ == 6) {
        inset = (ascender - metrics.xHeight() / 2) * 1.3;
    } else {
        // Small heights: the title is inset by the whole radius, never by a NaN.
        inset = r - std::sqrt(std::max(0.0, r * r - (ascender / 2) * (ascender / 2)));
    }
    text.adjust(inset, 0, -inset, 0);
    const QRectF plate(1.5, 1.5, std::max(0.0, frame.width() - 3), std::max(0.0, h - 3));
    background_ = bezelStyle_ == 6 ? buttonPath(plate) : platePath(plate);
    // The pressed plate loses one pixel at the top and keeps its bottom edge, which leaves room
    // for the shadow one pixel lower.
    const QRectF lowered(plate.x(), plate.y() + 1, plate.width(), std::max(0.0, plate.height() - 1));
    highlightedBackground_ = bezelStyle_ == 6 ? buttonPath(lowered) : platePath(lowered);
    arrow_ = QPainterPath();
    if (menu_) {
        // The arrow is 7.8 wide and 6.5 high. The title gives up r / 2 + a / 2, or 8.65 at a
        // height of 22. The max below keeps the arrow from starting left of the title's right
        // edge, which mousePressEvent uses as the border between the two.
        const qreal a = 0.6 * kSystemFontSize, b = kSystemFontSize / 2;
        text.setWidth(std::max(0.0, text.width() - (r / 2 + a / 2)));
        const qreal x0 = std::max(text.right(), frame.width() - 1.5 - r / 2 - a);
        const qreal top = h / 2 - b / 2 + 0.05 * r;
        arrow_.moveTo(x0, top);
        arrow_.lineTo(x0 + a / 2, top + b);
        arrow_.lineTo(x0 + a, top);
        arrow_.closeSubpath();
    }
    textRect_ = text;
}

QRectF WKRollOverButton::textRect() {
    if (lastFrameSize_ != QSizeF(size())) calculateLayout();
    return textRect_;
}
QPainterPath WKRollOverButton::backgroundPath() {
    if (lastFrameSize_ != QSizeF(size())) calculateLayout();
    return background_;
}
QPainterPath WKRollOverButton::arrowPath() {
    if (lastFrameSize_ != QSizeF(size())) calculateLayout();
    return arrow_;
}

qreal WKRollOverButton::widthForHeight(qreal height) const {
    const QFontMetricsF metrics(font());
    const qreal r = std::max(0.0, height / 2 - 1.5);
    const qreal e = metrics.ascent() - metrics.xHeight() / 2;
    // When e exceeds the radius the root is taken of 0, which leaves a margin of 1.5 on each side.
    const qreal side = std::sqrt(std::max(0.0, r * r - e * e)) * 1.3 + 1.5;
    qreal width = metrics.horizontalAdvance(text()) + 2 * side;
    // Equals the width calculateLayout takes from the title for the arrow.
    if (menu_) width += kSystemFontSize * 0.3 + r / 2;
    return width;
}

QSize WKRollOverButton::sizeHint() const {
    const int height = std::max(22, QFontMetrics(font()).height() + 8);
    return QSize(int(std::ceil(widthForHeight(height))) + 8, height);
}

QPoint WKRollOverButton::menuPosition() const { return mapToGlobal(QPoint(1, height() + 5)); }

void WKRollOverButton::paintEvent(QPaintEvent*) {
    if (lastFrameSize_ != QSizeF(size())) calculateLayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // A menu button is down while its delay runs, but isn't painted as pressed.
    const bool highlighted = isDown() && !menu_;
    const bool on = isCheckable() && isChecked();
    // A checked button looks pressed until the pointer is over it, when it shows the hover
    // colours.
    const StateColors& colours = highlighted || (on && !mouseOver_) ? highlightedColors
                                 : mouseOver_                        ? mouseOverColors
                                                                     : normalColors;
    const auto state = [enabled](QColor colour) { return enabled ? colour : disabledColor(colour); };
    const QPainterPath& path = highlighted ? highlightedBackground_ : background_;

    if (highlighted) {
        // The control shadow: a soft dark line under the plate.
        painter.fillPath(path.translated(0, 1), QColor(0, 0, 0, 60));
    }
    const QColor control = state(colours.control);
    if (colours.shading.isValid() && shadingMode_ != NoShading) {
        const QColor shading = state(colours.shading);
        const QRectF bounds = path.boundingRect();
        QLinearGradient fill(0, bounds.top(), 0, bounds.bottom());
        if (shadingMode_ == BilinearShading) {
            fill.setColorAt(0, control);
            fill.setColorAt(0.5, shading);
            fill.setColorAt(1, control);
        } else {
            fill.setColorAt(0, control);
            fill.setColorAt(1, shading);
        }
        painter.fillPath(path, fill);
    } else {
        painter.fillPath(path, control);
    }
    if (colours.frame.alpha() > 0) {
        painter.setPen(QPen(state(colours.frame), 1));
        painter.drawPath(background_);
    }
    // The arrow's room is reserved whether or not it shows, so the title doesn't shift on hover.
    if (menu_ && (showArrow_ || mouseOver_)) painter.fillPath(arrow_, state(colours.arrow));

    const QFontMetricsF metrics(font());
    painter.setFont(font());
    painter.setPen(state(colours.text));
    painter.setClipRect(rect());
    // On a narrow button the insets can exceed the width, so the width for eliding stops at 0.
    painter.drawText(textRect_.translated(0, highlighted ? 1 : 0), Qt::AlignCenter | Qt::TextSingleLine,
                     metrics.elidedText(text(), Qt::ElideRight, std::max(0.0, textRect_.width())));
}

void WKRollOverButton::enterEvent(QEnterEvent* event) {
    QPushButton::enterEvent(event);
    if (tracksMouseInside_ && isEnabled()) {
        mouseOver_ = true;
        update();
    }
}

void WKRollOverButton::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    if (tracksMouseInside_ && isEnabled()) {
        mouseOver_ = false;
        update();
    }
}

void WKRollOverButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // leaveEvent skips a disabled button, so the hover is cleared here. A pending timer would
    // otherwise still open the menu.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        mouseOver_ = false;
        cancelMenuTimer();
        update();
    }
}

void WKRollOverButton::cancelMenuTimer() {
    // An id of 0 means that no timer is pending.
    if (menuTimer_) widgetScheduler().cancel(menuTimer_);
    menuTimer_ = 0;
}

// Cancelling the timer first keeps it from opening the menu a second time after a release or drag.
// The tracking and down states are reset even if the menu was deleted during the wait; menu_ is
// then null and menuShown isn't emitted.
void WKRollOverButton::showMenu() {
    cancelMenuTimer();
    menuTracking_ = false;
    setDown(false);
    if (!menu_) return;
    menu_->popup(menuPosition());
    emit menuShown();
}

void WKRollOverButton::mousePressEvent(QMouseEvent* event) {
    if (!menu_ || event->button() != Qt::LeftButton || !isEnabled()) {
        QPushButton::mousePressEvent(event);
        return;
    }
    event->accept();
    // A press can arrive after a resize but before the next paint, so the border at
    // textRect_.right() is brought up to date first.
    if (lastFrameSize_ != QSizeF(size())) calculateLayout();
    // The negated test makes a zero, negative or NaN delay open the menu at once.
    if (event->position().x() >= textRect_.right() || !(popUpMenuDelay_ > 0)) {
        showMenu();
        return;
    }
    menuTracking_ = true;
    setDown(true);
    const auto delay = std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(popUpMenuDelay_));
    menuTimer_ = widgetScheduler().after(delay, [this] {
        // The timer has fired, so its id is dropped before showMenu could try to cancel it.
        menuTimer_ = 0;
        showMenu();
    });
}

void WKRollOverButton::mouseReleaseEvent(QMouseEvent* event) {
    if (menuTracking_) {
        event->accept();
        showMenu();
        return;
    }
    if (menu_) {
        event->accept();
        return;  // a button with a menu sends no click
    }
    QPushButton::mouseReleaseEvent(event);
}

void WKRollOverButton::mouseMoveEvent(QMouseEvent* event) {
    // Any move with the left button held, however small, opens the menu without waiting for the
    // delay.
    if (menuTracking_ && (event->buttons() & Qt::LeftButton)) {
        event->accept();
        showMenu();
        return;
    }
    QPushButton::mouseMoveEvent(event);
}

}  // namespace pn
