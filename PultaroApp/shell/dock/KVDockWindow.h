#pragma once
// The dock's window: frameless, with its own title bar (drag to move, close
// and minimise buttons) painted with the zone's gradients, and the two side
// boxes of its content area inside a frame with rounded corners. It only
// grows and shrinks horizontally; in the "autohide" dock mode it hides when
// the pointer leaves it.

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <functional>

class QPainter;

namespace pn {
class KVRollOverButtonWithImages;
}

namespace pn::dock {

class KVDockWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTitleBarHeight = 28;

    explicit KVDockWindow(QWidget* parent = nullptr);

    // The zone decides the side boxes' look (dax and latam: one framed box).
    void setZone(const QString& zone) {
        zone_ = zone.toLower();
        background_ = {};
        update();
    }
    // Answers whether the window hides when the pointer leaves it.
    void setAutoHide(std::function<bool()> autoHide) { autoHide_ = std::move(autoHide); }
    // The close button's action (the application quits); the window itself stays.
    void setCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }
    void setResizeHandler(std::function<void()> handler) { resizeHandler_ = std::move(handler); }
    // The title box's own colours, painted instead of the theme's title-bar
    // gradient as a gradient at 90 degrees (like it: the first colour at
    // the bottom edge, the second at the top).
    void setTitleBoxColors(const QColor& color1, const QColor& color2) {
        titleColor1_ = color1;
        titleColor2_ = color2;
        background_ = {};
        update();
    }
    QColor titleBoxColor1() const { return titleColor1_; }
    QColor titleBoxColor2() const { return titleColor2_; }

    QRect contentRect() const { return QRect(0, kTitleBarHeight, width(), height() - kTitleBarHeight); }
    // The window's own painting (title bar and side boxes) under its children.
    void paintBackground(QPainter& painter) const;
    QPointF initialLocation() const { return initialLocation_; }
    // The title bar's area for the controller's own buttons (x 70 to the end).
    QWidget* frameView() const { return frameView_; }
    QWidget* closeButton() const { return closeButton_; }
    QWidget* minimizeButton() const { return minimizeButton_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QString zone_ = QStringLiteral("latam");
    std::function<bool()> autoHide_;
    std::function<void()> closeHandler_;
    std::function<void()> resizeHandler_;
    QPointF initialLocation_;
    QColor titleColor1_, titleColor2_;
    // paintBackground's pixels for the window's size and scale, copied at
    // each repaint of a part of the window.
    QPixmap background_;
    bool dragging_ = false;
    QWidget* frameView_ = nullptr;
    QWidget* closeButton_ = nullptr;
    QWidget* minimizeButton_ = nullptr;
};

}  // namespace pn::dock
