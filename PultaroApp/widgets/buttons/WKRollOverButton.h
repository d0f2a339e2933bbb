#pragma once
// A push button drawn entirely by the application: a stadium plate (or a
// rounded rectangle, bezel style 6) whose colours, shading and shadow change
// on hover, while pressed and while on; a centred title; and an optional menu
// with a small arrow that opens when the mouse is held down for a delay (on
// the widget scheduler), at once for a click on the arrow, or on release. A
// button with a menu never sends its click.

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>

#include "platform/scheduler/Scheduler.h"

#include <QMenu>

namespace pn {

class WKRollOverButton : public QPushButton {
    Q_OBJECT
  public:
    enum ShadingMode { NoShading = 0, LinearShading = 1, BilinearShading = 2 };
    struct StateColors {
        QColor control, frame, text, arrow, shading;
    };

    explicit WKRollOverButton(QWidget* parent = nullptr);
    WKRollOverButton(const QString& title, QWidget* parent = nullptr);
    ~WKRollOverButton() override;

    StateColors normalColors, mouseOverColors, highlightedColors;
    ShadingMode shadingMode() const { return shadingMode_; }
    void setShadingMode(ShadingMode mode);
    double popUpMenuDelay() const { return popUpMenuDelay_; }
    void setPopUpMenuDelay(double seconds) { popUpMenuDelay_ = seconds; }
    bool showArrow() const { return showArrow_; }
    void setShowArrow(bool show);
    int bezelStyle() const { return bezelStyle_; }
    void setBezelStyle(int style);
    void setPopUpMenu(QMenu* menu);
    QMenu* popUpMenu() const { return menu_; }
    bool tracksMouseInside() const { return tracksMouseInside_; }
    void setTracksMouseInside(bool tracks);
    bool mouseOver() const { return mouseOver_; }

    // Layout for the current size (rebuilt when the size, menu or bezel changes).
    QRectF textRect();
    QPainterPath backgroundPath();
    QPainterPath arrowPath();
    QSizeF lastFrameSize() const { return lastFrameSize_; }
    // Width that fits the title at the current height.
    qreal widthForHeight(qreal height) const;
    QPoint menuPosition() const;
    QSize sizeHint() const override;

  signals:
    void menuShown();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void calculateLayout();
    void showMenu();
    void cancelMenuTimer();

    ShadingMode shadingMode_ = NoShading;
    double popUpMenuDelay_ = 0.6;
    bool showArrow_ = false;
    int bezelStyle_ = 1;
    bool tracksMouseInside_ = true;
    bool mouseOver_ = false;
    bool menuTracking_ = false;
    QPointer<QMenu> menu_;
    platform::TimerId menuTimer_ = 0;
    QSizeF lastFrameSize_;
    QRectF textRect_;
    QPainterPath background_, highlightedBackground_, arrow_;
};

}  // namespace pn
