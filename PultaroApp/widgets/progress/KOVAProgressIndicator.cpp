/*
 * Paints a progress bar in layers and animates its stripes with a repeating timer of the widget
 * scheduler. A tick only advances the step and asks for a repaint; paintEvent() turns the step
 * into an offset and wraps it. The holder layer, stripe images and fitted text are kept between
 * paints and rebuilt when the size or text they depend on changes. The timer id doubles as the
 * running flag, while threadedRunning_ records which stopping rules apply to the current run.
 */
#include "PultaroApp/widgets/progress/KOVAProgressIndicator.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/widgets/WidgetScheduler.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/image/KVImage.h"

namespace pn {

namespace {

// The parts are divided by 256, not 255, so 226 becomes about 0.883 and differs slightly from
// QColor(226, ...).
QColor sixteenths(int r, int g, int b) { return QColor::fromRgbF(r / 256.f, g / 256.f, b / 256.f, 1.f); }

QString capitalised(const QString& text) {
    QStringList words = text.split(u' ');
    for (QString& word : words) {
        // "CONNECTING now" becomes "Connecting Now". Empty words from double spaces are kept, so
        // the spacing survives the join.
        if (!word.isEmpty()) word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(u' ');
}

// Stripe tiles are never made larger than this (very tall views).
constexpr int kLargestTile = 512;

}  // namespace

KOVAProgressIndicator::KOVAProgressIndicator(QWidget* parent)
    : QWidget(parent),
      progressHolderColor(sixteenths(226, 234, 239)),
      progressColor(sixteenths(51, 194, 230)),
      backgroundTextColor(sixteenths(0, 81, 122)),
      frontTextColor(sixteenths(0, 81, 122)),
      shadowColor(sixteenths(196, 213, 221)),
      progressText_(capitalised(StringsTables::shared().localizedString(QStringLiteral("status.connecting")))) {
    // Any value other than 0 and 1 centres the text; progressTextAlign() then returns 2, not 3.
    setProgressTextAlign(3);
}

KOVAProgressIndicator::~KOVAProgressIndicator() {
    // The timer's callback captures this, so it must not outlive the widget.
    if (timer_) widgetScheduler().cancel(timer_);
}

void KOVAProgressIndicator::setBackdrop(Backdrop backdrop) {
    backdrop_ = std::move(backdrop);
    // A function cannot be compared with the cached one, so the layer is dropped by hand.
    layer_.reset();
    // The attribute promises Qt that every pixel gets painted. Only a backdrop can keep that
    // promise, as the rounded holder leaves the corners open.
    setAttribute(Qt::WA_OpaquePaintEvent, bool(backdrop_));
    update();
}

void KOVAProgressIndicator::setProgressTextAlign(int align) { position_ = align == 1 ? Right : align == 0 ? Left : Centred; }

qreal KOVAProgressIndicator::alignTextOnProgress(qreal width, qreal textWidth) const {
    switch (position_) {
        case Left: return 10;
        case Right: return width - textWidth - 10;
        // A text 60 wide in a width of 200 starts at 70; right-aligned it would start at 130.
        default: return width / 2 - textWidth / 2;
    }
}

void KOVAProgressIndicator::setIsIndeterminate(bool indeterminate) {
    isIndeterminate_ = indeterminate;
    // A threaded run goes on here and ends with stopAnimation().
    if (!indeterminate && timer_ && !threadedRunning_) stopTimer();
    update();
}

void KOVAProgressIndicator::startAnimation() {
    if (!parentWidget() && !isVisible()) return;  // in no window
    if (timer_) return;
    makeIndeterminatePole();
    // Fixed for this run: a later setUsesThreadedAnimation() takes effect at the next start.
    threadedRunning_ = usesThreadedAnimation_;
    timer_ = widgetScheduler().every(platform::Duration(50), [this] { tick(); });
}

void KOVAProgressIndicator::stopAnimation() {
    if (!timer_) return;
    if (!threadedRunning_ && !isIndeterminate_) return;  // the timer form stops only while indeterminate
    stopTimer();
}

void KOVAProgressIndicator::stopTimer() {
    widgetScheduler().cancel(timer_);
    timer_ = 0;
    threadedRunning_ = false;
}

void KOVAProgressIndicator::tick() {
    ++step_;
    update();
}

void KOVAProgressIndicator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    makeIndeterminatePole();
}

const QImage& KOVAProgressIndicator::stripeTile() const {
    // The same limits as in makeIndeterminatePole(), so a height above 512 or a width of 0 does
    // not rebuild the images on each call.
    if (tile_.height() != std::clamp(height(), 1, kLargestTile) || strip_.width() != std::max(1, width())) {
        makeIndeterminatePole();
    }
    return tile_;
}

const QImage& KOVAProgressIndicator::stripeStrip() const {
    // Called for its side effect: it renews the strip together with the tile.
    stripeTile();
    return strip_;
}

void KOVAProgressIndicator::makeIndeterminatePole() const {
    const int w = std::max(1, width()), s = std::clamp(height(), 1, kLargestTile);
    tile_ = QImage(s, s, QImage::Format_ARGB32_Premultiplied);
    tile_.fill(Qt::transparent);
    {
        // The scope ends this painter before the tile is drawn into the strip.
        QPainter p(&tile_);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // y runs downwards: the band leans right as it rises.
        p.setBrush(progressHolderColor);
        // With s = 20 the top row is holder colour from 0 to 10 and band from 10 to 20, and the
        // bottom row is the reverse. Tiles side by side therefore continue the stripes.
        p.drawPolygon(QPolygonF({QPointF(0, s), QPointF(0, 0), QPointF(s / 2.0, 0)}));
        p.setBrush(progressColor);
        p.drawPolygon(QPolygonF({QPointF(s / 2.0, 0), QPointF(s, 0), QPointF(s / 2.0, s), QPointF(0, s)}));
        p.setBrush(progressHolderColor);
        p.drawPolygon(QPolygonF({QPointF(s, 0), QPointF(s, s), QPointF(s / 2.0, s)}));
    }
    strip_ = QImage(w, s, QImage::Format_ARGB32_Premultiplied);
    strip_.fill(Qt::transparent);
    QPainter p(&strip_);
    // The extra tile covers the remainder: a width of 210 with tiles of 20 takes 11, and the image
    // cuts the overhang.
    const int tiles = w / s + 1;
    for (int i = 0; i < tiles; ++i) p.drawImage(QPointF(i * s, 0), tile_);
}

const std::pair<QString, qreal>& KOVAProgressIndicator::fittedText(const QFontMetricsF& metrics,
                                                                    qreal boxWidth) const {
    if (fitted_.boxWidth != boxWidth || fitted_.text != progressText_) {
        // The 20 is the margin of 10 on both sides that alignTextOnProgress() uses; a narrower box
        // must not give a negative width.
        const QString text = metrics.elidedText(progressText_, Qt::ElideRight, std::max(0.0, boxWidth - 20));
        fitted_ = {progressText_, boxWidth, {text, metrics.horizontalAdvance(text)}};
    }
    return fitted_.fitted;
}

const QPixmap& KOVAProgressIndicator::holderLayer(qreal scale) const {
    // Compared in device pixels, so a move to a screen of another scale rebuilds the layer: 200 ×
    // 20 at scale 2 is 400 × 40.
    const QSize pixels = (QSizeF(size()) * scale).toSize();
    if (layer_ && layer_->pixels == pixels && layer_->holder == progressHolderColor &&
        layer_->shadow == shadowColor && layer_->cornerRadius == cornerRadius_ && layer_->shadowBlur == shadowBlur_)
        return layer_->pixmap;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    if (backdrop_) {
        painter.save();
        backdrop_(painter);
        painter.restore();
    }
    if (height() > 1) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF holder(0, 0, width(), height() - 1);
        const QPainterPath holderPath = roundedRectPath(holder, cornerRadius_);
        painter.fillPath(holderPath, progressHolderColor);
        fillWithInnerShadow(painter, holderPath, shadowColor, shadowBlur_);
    }
    // The painter has to let go of the image before it is moved into the pixmap.
    painter.end();
    layer_ = HolderLayer{pixels, progressHolderColor, shadowColor, cornerRadius_, shadowBlur_,
                         QPixmap::fromImage(std::move(image))};
    return layer_->pixmap;
}

void KOVAProgressIndicator::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    QPainter painter(this);
    const QPixmap& layer = holderLayer(KVImage::paintScale(painter));
    painter.drawPixmap(QRectF(rect()), layer, QRectF(layer.rect()));
    if (height() <= 1) return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const QRectF holder(r.x(), r.y(), r.width(), r.height() - 1);
    // A maximum of 0 or a quotient that is not finite counts as no progress.
    const double part = maxValue_ > 0 && std::isfinite(doubleValue_ / maxValue_) ? doubleValue_ / maxValue_ : 0.0;
    // 150 of 100 gives a fill 1.5 times as wide as the holder; its rounded end then lies outside
    // the holder's clip.
    const QRectF fill(holder.x(), holder.y(), holder.width() * std::clamp(part, 0.0, 4.0), holder.height());

    const QPainterPath holderPath = roundedRectPath(holder, cornerRadius_);
    painter.setClipPath(holderPath);

    if (!textFont_) textFont_ = createSecureFont(QStringLiteral("Arial"), 11, true);
    const QFont& font = *textFont_;
    const QFontMetricsF metrics(font);
    const auto drawText = [&](const QRectF& box, const QColor& colour) {
        const auto& [text, textWidth] = fittedText(metrics, box.width());
        // drawText() takes the baseline, so the ascent is added to the top of the centred line: in
        // a box 20 high, a height of 14 and an ascent of 11 give 10 - 7 + 11 = 14.
        const QPointF origin(box.x() + alignTextOnProgress(box.width(), textWidth),
                             box.y() + box.height() / 2 - metrics.height() / 2 + metrics.ascent());
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(origin, text);
    };
    // Drawn in full before the fill covers part of it. The second text is clipped to the fill, so
    // a letter on the edge shows both colours.
    if (!isIndeterminate_) drawText(r, backgroundTextColor);

    QLinearGradient gloss(0, holder.top(), 0, holder.bottom());
    if (isIndeterminate_) {
        const qreal fh = height();
        QRectF stripes = holder;
        // At height 20 and step 5 the stripes start 15 left of the bar. The added width keeps the
        // right end covered, from step 0 on.
        stripes.setX(stripes.x() - (fh - step_.load()));
        stripes.setWidth(holder.width() + fh);
        // This frame has already used the old step; the next starts again one bar height further
        // left.
        if (step_.load() > fh) step_ = 0;
        const QPainterPath stripesPath = roundedRectPath(stripes, cornerRadius_);
        painter.setClipPath(stripesPath, Qt::IntersectClip);
        painter.drawImage(stripes, stripeStrip());
        gloss.setColorAt(0, QColor(255, 255, 255, 77));
        gloss.setColorAt(0.6, QColor(255, 255, 255, 0));
        painter.fillPath(stripesPath, gloss);
        fillWithInnerShadow(painter, stripesPath, shadowColor, shadowBlur_);
        return;
    }
    if (fill.width() <= 0) return;
    const QPainterPath fillPath = roundedRectPath(fill, cornerRadius_);
    painter.fillPath(fillPath, progressColor);
    painter.setClipPath(fillPath, Qt::IntersectClip);
    gloss.setColorAt(0.1, QColor(255, 255, 255, 89));
    gloss.setColorAt(0.6, QColor(255, 255, 255, 0));
    painter.fillPath(fillPath, gloss);
    painter.setPen(QPen(QColor(255, 255, 255, 102), 1));
    // Moved down 1.5, the outline shows as a highlight inside the top edge, while its bottom falls
    // outside the clip.
    painter.drawPath(roundedRectPath(fill.translated(0, 1.5), cornerRadius_));
    drawText(holder, frontTextColor);
}

}  // namespace pn
