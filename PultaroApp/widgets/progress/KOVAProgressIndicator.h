#pragma once
// The dock's connection progress bar: a rounded holder with an inner shadow,
// a glossy fill, and a text that is drawn in one colour over the empty part
// and in another where the fill lies under it. Indeterminate: diagonal
// stripes that move one point every 0.05 s, on the widget scheduler. Given
// what lies under it (its backdrop) the bar paints opaque, so that each of
// its updates redraws the bar alone rather than its window beneath it too;
// the backdrop and the holder are drawn once per size, then copied.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <utility>
#include <atomic>
#include <functional>
#include <optional>

#include "platform/scheduler/Scheduler.h"

class QFontMetricsF;

namespace pn {

class KOVAProgressIndicator : public QWidget {
    Q_OBJECT
  public:
    enum TextPosition { Left = 0, Right = 1, Centred = 2 };

    explicit KOVAProgressIndicator(QWidget* parent = nullptr);
    ~KOVAProgressIndicator() override;

    double doubleValue() const { return doubleValue_; }
    void setDoubleValue(double value) { doubleValue_ = value; }  // callers redraw
    double maxValue() const { return maxValue_; }
    void setMaxValue(double value) { maxValue_ = value; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    bool isIndeterminate() const { return isIndeterminate_; }
    void setIsIndeterminate(bool indeterminate);
    bool usesThreadedAnimation() const { return usesThreadedAnimation_; }
    void setUsesThreadedAnimation(bool threaded) { usesThreadedAnimation_ = threaded; }
    float shadowBlur() const { return shadowBlur_; }
    void setShadowBlur(float blur) { shadowBlur_ = blur; }
    const QString& progressText() const { return progressText_; }
    void setProgressText(const QString& text) { progressText_ = text; }
    void setProgressTextAlign(int align);
    int progressTextAlign() const { return position_; }
    // The text's x offset in a rectangle of that width.
    qreal alignTextOnProgress(qreal width, qreal textWidth) const;

    QColor progressHolderColor, progressColor, backgroundTextColor, frontTextColor, shadowColor;

    // Paints what lies under the bar, in the bar's coordinates.
    using Backdrop = std::function<void(QPainter&)>;
    void setBackdrop(Backdrop backdrop);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return timer_ != 0; }
    int step() const { return step_.load(); }
    // The stripe tile and strip of the current size.
    const QImage& stripeTile() const;
    const QImage& stripeStrip() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void makeIndeterminatePole() const;
    // What stays from one tick to the next, at the scale painted: the
    // backdrop, the holder and its inner shadow.
    const QPixmap& holderLayer(qreal scale) const;
    // The text as it fits a box of that width, and its width.
    const std::pair<QString, qreal>& fittedText(const QFontMetricsF& metrics, qreal boxWidth) const;
    void stopTimer();
    void tick();

    double doubleValue_ = 0;
    double maxValue_ = 100;
    double cornerRadius_ = 10;
    bool isIndeterminate_ = false;
    bool usesThreadedAnimation_ = false;
    bool threadedRunning_ = false;
    float shadowBlur_ = 1;
    int position_ = Centred;
    QString progressText_;
    // The text's type, chosen on the first paint rather than asking the font
    // database again on every frame of the animation.
    std::optional<QFont> textFont_;
    // The text fitted to its box, measured once per text and width.
    struct FittedText {
        QString text;
        qreal boxWidth = -1;
        std::pair<QString, qreal> fitted;
    };
    mutable FittedText fitted_;
    struct HolderLayer {
        QSize pixels;
        QColor holder, shadow;
        double cornerRadius = 0;
        float shadowBlur = 0;
        QPixmap pixmap;
    };
    mutable std::optional<HolderLayer> layer_;
    Backdrop backdrop_;
    std::atomic<int> step_{0};
    platform::TimerId timer_ = 0;
    mutable QImage tile_;
    mutable QImage strip_;
};

}  // namespace pn
