/*
 * Paints a title and a level from stored values and turns mouse events into the flags that choose
 * how they look. Setters store their value and schedule a repaint; paintEvent then draws the
 * background picture, the title and the level, in that order. The title's box is derived from the
 * level's box, which depends on the virtual levelWidth(), so overriding that width moves both. The
 * subclass at the end replaces the bars with a themed picture and adjusts the width and the
 * title's offset, while mouse handling and title drawing stay in the base.
 */
#include "PultaroApp/widgets/buttons/KVLevelButton.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/image/HexColor.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/image/ImageVariants.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"

namespace pn {

namespace {

// A value that draws: NaN and infinities count as 0.
double finite(double value) { return std::isfinite(value) ? value : 0; }

// Bars beyond this many are never drawn, whatever the maximum says.
constexpr int kMostBars = 200;

QColor standardGreen() { return QColor::fromRgbF(0, 1, 0); }
QColor standardRed() { return QColor::fromRgbF(1, 0, 0); }
QColor standardYellow() { return QColor::fromRgbF(1, 1, 0); }
QColor standardGrey() { return QColor::fromRgbF(0.5, 0.5, 0.5); }

QFont titleFont() { return systemFontOfSize(10); }  // the small system size minus 1

}  // namespace

KVLevelButton::KVLevelButton(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

// The value is kept as given, even NaN or beyond the maximum. Readers that draw pass it through
// finite() or clamp it, so value() returns exactly what was set.
void KVLevelButton::setValue(double value) {
    value_ = value;
    update();
}
void KVLevelButton::setMaxValue(double maxValue) {
    maxValue_ = maxValue;
    update();
}
void KVLevelButton::setTitle(const QString& title) {
    title_ = title;
    update();
}
void KVLevelButton::setButtonEnabled(bool enabled) {
    enabled_ = enabled;
    // The mouse handlers do not clear these flags while the button is disabled, so they are
    // dropped here. Otherwise a button disabled during a press would come back still looking
    // pressed.
    if (!enabled) clicked_ = onOver_ = false;
    update();
}
void KVLevelButton::setBordered(bool bordered) {
    bordered_ = bordered;
    // Without a border the button behaves as a link: hand cursor here, underlined title in
    // drawTitle(), no background picture in paintEvent().
    setCursor(bordered ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}
void KVLevelButton::setHiddenLevelIndicator(bool hidden) {
    hiddenLevelIndicator_ = hidden;
    update();
}
void KVLevelButton::changeModetoSpain() {
    isSpain_ = true;
    update();
}
void KVLevelButton::setLevelIndicatorStyle(unsigned style) {
    levelIndicatorStyle_ = style;
    update();
}

void KVLevelButton::setOriginalImage(const KVImage& image) {
    // The state pictures are derived again only for a different picture that has a name, since
    // companions are looked up from it.
    if (!image.isSameAs(originalImage_)) {
        originalImage_ = image;
        if (image && !image.name().isEmpty()) {
            const StateImages states = stateImagesWithFallback(image);
            rolloverImage_ = states.rolled;
            pushedImage_ = states.pressed;
            disabledImage_ = states.disabled;
        }
    }
    if (image) copyOriginalImage_ = image;
    update();
}

// Disabled wins over pressed, and pressed over hovered, because both flags are normally set during
// a click.
const KVImage& KVLevelButton::stateImage() const {
    if (!enabled_) return disabledImage_;
    if (clicked_) return pushedImage_;
    if (onOver_) return rolloverImage_;
    return originalImage_;
}

qreal KVLevelButton::levelWidth() const {
    // A bar takes 5 units, 3 for itself and 2 for the gap, so a maximum of 10 gives 5 * 10 + 2 =
    // 52. The continuous bar has a fixed width.
    return levelIndicatorStyle_ == 1 ? 92 : 5 * std::clamp(finite(maxValue_), 0.0, double(kMostBars)) + 2;
}

QRectF KVLevelButton::levelRect() const {
    const qreal l = levelWidth();
    // The level ends 5 units before the right edge. In a widget 150 wide with a width of 52 it
    // runs from 93 to 145.
    return QRectF(width() - (l + 5), 3, l, std::max(0, height() - 6));
}

QRectF KVLevelButton::titleRect() const {
    const QRectF level = levelRect();
    // Starts at 5 and stops 5 units short of the level: with the level at 93 the width is 83, so
    // the title ends at 88. A widget too narrow for both gives an empty box, which drawTitle()
    // skips.
    return QRectF(5, 1, std::max(0.0, level.x() - 10), std::max(0, height() - 4));
}

int KVLevelButton::barCount() const {
    const double maximum = finite(maxValue_);
    if (!(maximum > 0)) return 0;
    // A fractional maximum gets a bar for its remainder, so 2.5 gives 3 bars. The cap is applied
    // before the conversion because a huge double would not fit an int.
    return int(std::min(std::ceil(maximum), double(kMostBars)));
}

// The lit bars share one colour. With a maximum of 10, values from 10 are red, from 9 up to 10
// yellow, and below 9 green.
QColor KVLevelButton::litBarColor() const {
    const double value = finite(value_), maximum = finite(maxValue_);
    if (value >= maximum) return standardRed();
    if (value >= maximum - 1) return standardYellow();
    return standardGreen();
}

QColor KVLevelButton::continuousBarColor() const {
    const QColor base = QColor::fromRgbF(0.72f, 0.50f, 0.77f);
    const QColor purple = QColor::fromRgbF(0.5f, 0, 0.5f);
    const double level = std::max(0.0, std::min(finite(value_), finite(maxValue_)));
    // The blend follows the whole part of the level over a fixed 10, not over the maximum. A level
    // of 5.7 counts as 5, so t is 0.5 and red goes from 0.72 to 0.61.
    const double t = std::clamp(std::trunc(level) / 10.0, 0.0, 1.0);
    const auto mix = [t](float a, float b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(mix(base.redF(), purple.redF()), mix(base.greenF(), purple.greenF()),
                            mix(base.blueF(), purple.blueF()), 1.f);
}

void KVLevelButton::drawLevel(QPainter& painter) {
    const QRectF level = levelRect();
    if (level.height() <= 0) return;
    if (levelIndicatorStyle_ == 1) {
        painter.fillRect(level, Qt::white);
        const double maximum = finite(maxValue_);
        // The test on the maximum avoids a division by zero. A value of 3 with a maximum of 12
        // gives 0.25, which fills 22.5 of the 90 units inside the white frame.
        const double part = maximum > 0 ? std::clamp(std::min(finite(value_), maximum) / maximum, 0.0, 1.0) : 0.0;
        QRectF fill = level.adjusted(1, 1, -1, -1);
        fill.setWidth(fill.width() * part);
        if (fill.width() > 0 && fill.height() > 0) painter.fillRect(fill, continuousBarColor());
        return;
    }
    const int bars = barCount();
    const QColor lit = litBarColor();
    const double value = finite(value_);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < bars; ++i) {
        const QRectF bar(level.x() + 5 * i, level.y() + (clicked_ ? 1 : 0), 3, level.height());
        if (bar.left() > width()) break;
        // Bar i is lit while i is below the value, so a started unit counts: 2.3 lights bars 0, 1
        // and 2.
        painter.setBrush(i >= value ? standardGrey() : lit);
        painter.drawPath(roundedRectPath(bar, 1.5));
    }
}

void KVLevelButton::drawTitle(QPainter& painter) {
    QRectF r = titleRect();
    if (clicked_ && bordered_) r.translate(0, 1);
    r.translate(titleShift(), 0);
    const QString text = title_;
    const bool active = clicked_ || onOver_;
    QColor colour = isSpain_ && !active ? colorWithHexColorString(QStringLiteral("00517a")) : QColor(Qt::white);
    Qt::Alignment alignment = Qt::AlignHCenter;
    QFont font = titleFont();
    if (!bordered_) {
        alignment = isSpain_ ? Qt::AlignLeft : Qt::AlignRight;
        font.setUnderline(true);
        // Only the link form greys its text; the bordered form shows the disabled state through
        // its background picture.
        if (!enabled_) colour = Qt::lightGray;
    }
    // Each part is shortened to its own box and clipped there, so a long first part cannot run
    // into the second.
    const auto draw = [&](const QRectF& box, const QString& part, const QColor& partColour, Qt::Alignment partAlign) {
        if (box.width() <= 0 || box.height() <= 0) return;
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(partColour);
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        painter.drawText(box, int(partAlign | Qt::AlignVCenter | Qt::TextSingleLine),
                         metrics.elidedText(part, Qt::ElideRight, box.width()));
        painter.restore();
    };
    // In Spain mode a run of fifteen spaces divides the title into two parts with their own boxes
    // and colours. Without that run the title is drawn whole.
    const QString separator(15, u' ');
    const qsizetype split = isSpain_ ? text.indexOf(separator) : -1;
    if (split < 0) {
        draw(r, text, colour, alignment);
        return;
    }
    // With a title box 90 wide the first part covers 0 to 50 and the second starts at 75.
    draw(QRectF(r.x(), r.y(), r.width() / 3 + 20, r.height()), text.left(split), colour, alignment);
    QColor amountColour = colorWithHexColorString(QStringLiteral("247aa5"));
    if (!bordered_ && !enabled_) amountColour = Qt::lightGray;
    draw(QRectF(r.x() + r.width() / 3 + 45, r.y(), 2 * r.width() / 3 - 25, r.height()),
         text.mid(split + separator.size()), amountColour, Qt::AlignLeft);
}

void KVLevelButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    if (bordered_) stateImage().draw(painter, rect());
    drawTitle(painter);
    if (!hiddenLevelIndicator_) drawLevel(painter);
}

void KVLevelButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !enabled_) return;
    clicked_ = true;
    update();
}

void KVLevelButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !enabled_) return;
    clicked_ = false;
    update();
    // Emitted last, so a slot already sees isClicked() as false and nothing here touches the
    // widget afterwards.
    emit clicked();
}

void KVLevelButton::enterEvent(QEnterEvent*) {
    if (enabled_) onOver_ = true;
    update();
}

void KVLevelButton::leaveEvent(QEvent*) {
    if (enabled_) onOver_ = false;
    update();
}

KVLevelButtonImages::KVLevelButtonImages(QWidget* parent) : KVLevelButton(parent) {
    levelImage_ = themedImageNamed(QStringLiteral("trafficBar_0"));
}

// Positive infinity passes the test through its second half and is clamped to 10, unlike in
// finite(), where it becomes 0. A value of 7.4 gives "trafficBar_07".
QString KVLevelButtonImages::levelImageName(double value) {
    // The level rounded as printf rounds, kept within the eleven pictures:
    // negative and NaN levels show the empty bar, anything from 9.5 the full one.
    const double level = std::isfinite(value) || value > 0 ? std::clamp(value, 0.0, 10.0) : 0.0;
    // The clamp above keeps the text to two characters at most, so the buffer has room to spare.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%.0f", level);
    const int rounded = std::atoi(digits);
    if (rounded >= 10) return QStringLiteral("trafficBar_10");
    return QStringLiteral("trafficBar_0") + QString::number(rounded);
}

// The flag acts through titleShift(): without alerts the title is drawn 15 units further right.
void KVLevelButtonImages::setAlertsAvailable(bool available) {
    alertsAvailable_ = available;
    update();
}

void KVLevelButtonImages::reduceBounds() {
    setOriginalImage(themedImageNamed(QStringLiteral("trafficButtonShort")));
    alertsAvailable_ = false;
    // Every call takes another 50 units off both sides, so call this once per button. A button at
    // x 100 and 300 wide ends up at x 150 and 200 wide.
    setGeometry(geometry().adjusted(50, 0, -50, 0));
    update();
}

// Uses the bar-row formula whatever the indicator style. With a maximum of 10 the unshifted title
// ends 62 units before the right edge, just where drawLevel() places the picture by default.
qreal KVLevelButtonImages::levelWidth() const {
    return 5 * std::clamp(finite(maxValue()), 0.0, double(kMostBars)) + 2;
}

void KVLevelButtonImages::drawLevel(QPainter& painter) {
    // Looked up on each paint, so a new value or theme shows at the next repaint.
    levelImage_ = themedImageNamed(levelImageName(value()));
    if (!levelImage_) return;
    const KVThemeManager& theme = KVThemeManager::shared();
    KVImage picture = levelImage_;
    qreal x = width() - 62, fromBottom = 3;
    if (theme.zone() == QLatin1String("kyrauk")) {
        x = width() - 58, fromBottom = 6;
    } else if (theme.isDE() || theme.zone() == QLatin1String("zodazo")) {
        fromBottom = 2;
        picture = picture.resized(QSizeF(52, 14));
    }
    // The offset counts up from the bottom edge and uses the final picture's height, so any
    // resizing must come first.
    picture.drawAt(painter, QPointF(x, height() - fromBottom - picture.size().height()), rect());
}

}  // namespace pn
