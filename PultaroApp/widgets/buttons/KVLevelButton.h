#pragma once
// A clickable self-drawn view with a title on the left and a level on the
// right: a row of small bars (discrete) or one filling bar (continuous).
// KVLevelButtonImages, the dock's expenses button, shows one of eleven
// traffic pictures instead of bars. Background pictures per state (normal,
// hover, pressed, disabled); clicked() on mouse-up while enabled.

#include <QColor>
#include <QString>
#include <QWidget>

#include "PultaroApp/widgets/image/KVImage.h"

namespace pn {

class KVLevelButton : public QWidget {
    Q_OBJECT
  public:
    explicit KVLevelButton(QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);
    double maxValue() const { return maxValue_; }
    void setMaxValue(double maxValue);
    const QString& title() const { return title_; }
    void setTitle(const QString& title);
    bool isButtonEnabled() const { return enabled_; }
    void setButtonEnabled(bool enabled);
    bool bordered() const { return bordered_; }
    void setBordered(bool bordered);
    bool hiddenLevelIndicator() const { return hiddenLevelIndicator_; }
    void setHiddenLevelIndicator(bool hidden);
    bool isSpain() const { return isSpain_; }
    void changeModetoSpain();
    // 1 = continuous, anything else = discrete.
    unsigned levelIndicatorStyle() const { return levelIndicatorStyle_; }
    void setLevelIndicatorStyle(unsigned style);

    void setOriginalImage(const KVImage& image);
    const KVImage& originalImage() const { return originalImage_; }
    const KVImage& rolloverImage() const { return rolloverImage_; }
    const KVImage& pushedImage() const { return pushedImage_; }
    const KVImage& disabledImage() const { return disabledImage_; }
    // The background picture of the current state.
    const KVImage& stateImage() const;

    bool isClicked() const { return clicked_; }
    bool isOnOver() const { return onOver_; }

    // Geometry, in widget coordinates.
    QRectF levelRect() const;
    QRectF titleRect() const;
    // The colour of lit bars for the current level, and of the continuous bar.
    QColor litBarColor() const;
    QColor continuousBarColor() const;
    int barCount() const;

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    virtual qreal levelWidth() const;
    virtual void drawLevel(QPainter& painter);
    // Moves the titles right (the short form of the expenses button).
    virtual qreal titleShift() const { return 0; }
    void drawTitle(QPainter& painter);

  private:
    double value_ = 0;
    double maxValue_ = 10;
    QString title_;
    bool enabled_ = true;
    bool bordered_ = true;
    bool hiddenLevelIndicator_ = false;
    bool isSpain_ = false;
    unsigned levelIndicatorStyle_ = 2;
    bool clicked_ = false;
    bool onOver_ = false;
    KVImage originalImage_;
    KVImage copyOriginalImage_;
    KVImage rolloverImage_;
    KVImage pushedImage_;
    KVImage disabledImage_;
};

class KVLevelButtonImages : public KVLevelButton {
    Q_OBJECT
  public:
    explicit KVLevelButtonImages(QWidget* parent = nullptr);

    // "trafficBar_00" .. "trafficBar_10" for a value; NaN and negative values
    // count as 0.
    static QString levelImageName(double value);
    const KVImage& levelImage() const { return levelImage_; }
    bool alertsAvailable() const { return alertsAvailable_; }
    void setAlertsAvailable(bool available);
    // The short title-bar form: 100 points narrower, centred where it was.
    void reduceBounds();

  protected:
    qreal levelWidth() const override;
    void drawLevel(QPainter& painter) override;
    qreal titleShift() const override { return alertsAvailable_ ? 0 : 15; }

  private:
    KVImage levelImage_;
    bool alertsAvailable_ = true;
};

}  // namespace pn
