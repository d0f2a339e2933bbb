#include "PultaroApp/shell/dock/KVDockWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/image/KVImage.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"

namespace pn::dock {

namespace {

// The round window buttons of the title bar: a red close and an amber
// minimise button with their sign shown while hovered.
class TitleBarButton : public QAbstractButton {
  public:
    TitleBarButton(bool close, QWidget* parent) : QAbstractButton(parent), close_(close) {
        setFixedSize(14, 14);
        setCursor(Qt::ArrowCursor);
        setAttribute(Qt::WA_Hover);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor fill = close_ ? QColor(0xec, 0x5f, 0x57) : QColor(0xf5, 0xbf, 0x2f);
        painter.setPen(QPen(fill.darker(125), 1));
        painter.setBrush(isDown() ? fill.darker(115) : fill);
        painter.drawEllipse(QRectF(0.5, 0.5, 13, 13));
        if (!underMouse()) return;
        painter.setPen(QPen(QColor(0, 0, 0, 150), 1.4, Qt::SolidLine, Qt::RoundCap));
        if (close_) {
            painter.drawLine(QPointF(4.5, 4.5), QPointF(9.5, 9.5));
            painter.drawLine(QPointF(9.5, 4.5), QPointF(4.5, 9.5));
        } else {
            painter.drawLine(QPointF(4, 7), QPointF(10, 7));
        }
    }

  private:
    bool close_;
};

}  // namespace

KVDockWindow::KVDockWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("dockWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(false);
    auto* close = new TitleBarButton(true, this);
    close->setObjectName(QStringLiteral("closeButton"));
    auto* minimise = new TitleBarButton(false, this);
    minimise->setObjectName(QStringLiteral("minimizeButton"));
    // Placed 8 points in and centred in the title bar, side by side.
    const int y = (kTitleBarHeight - close->height()) / 2;
    close->move(8, y);
    minimise->move(8 + close->width() + 8, y);
    connect(close, &QAbstractButton::clicked, this, [this] { this->close(); });
    connect(minimise, &QAbstractButton::clicked, this, [this] { showMinimized(); });
    closeButton_ = close;
    minimizeButton_ = minimise;
    frameView_ = new QWidget(this);
    frameView_->setObjectName(QStringLiteral("frameView"));
}

// The title bar and the side boxes change only with the size, the zone and
// the title colours, while the texts and pictures on them change at each step
// of a connect: they are drawn once and the part under a changed child copied.
void KVDockWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal scale = KVImage::paintScale(painter);
    const QSize pixels = (QSizeF(size()) * scale).toSize();
    if (background_.size() != pixels || background_.devicePixelRatio() != scale) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(scale);
        QPainter layer(&image);
        paintBackground(layer);
        layer.end();
        background_ = QPixmap::fromImage(std::move(image));
    }
    painter.drawPixmap(QPointF(0, 0), background_);
}

void KVDockWindow::paintBackground(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const KVThemeManager& theme = KVThemeManager::shared();
    painter.setClipPath(roundedRectPath(QRectF(rect()), 5), Qt::IntersectClip);
    const QRectF title(0, 0, width(), kTitleBarHeight);
    if (titleColor1_.isValid() && titleColor2_.isValid())
        KVGradient::gradientWithBeginningColor(titleColor1_, titleColor2_).fillRect(painter, title, 90);
    else
        theme.titleBarGradient().fillRect(painter, title, 90);
    const QRectF content(contentRect());
    if (zone_ == QLatin1String("dax") || zone_ == QLatin1String("latam")) {
        theme.rightBoxGradient().fillRect(painter, content, 90);
        const qreal h = content.height();
        painter.fillRect(QRectF(9, content.top() + 3, 413, h - 3), Qt::white);
        const QRectF left(11, content.top() + 5, 409, h - 5);
        theme.leftBoxGradient().fillPath(painter, roundedRectPath(left, 1.5), 90);
    } else {
        theme.leftBoxGradient().fillRect(painter, QRectF(0, content.top(), 426, content.height()), 90);
        theme.rightBoxGradient().fillRect(
            painter, QRectF(427, content.top(), content.width() - 426, content.height()), 90);
    }
}

void KVDockWindow::mousePressEvent(QMouseEvent* event) {
    initialLocation_ = event->position();
    dragging_ = event->button() == Qt::LeftButton && event->position().y() < kTitleBarHeight;
    if (dragging_ && windowHandle() && windowHandle()->startSystemMove()) dragging_ = false;
}

void KVDockWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    move((event->globalPosition() - initialLocation_).toPoint());
}

void KVDockWindow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!autoHide_ || !autoHide_()) return;
    // A menu or panel opened over the window takes the pointer without it
    // leaving: the window hides only when the pointer is really outside.
    if (QApplication::activePopupWidget() || rect().contains(mapFromGlobal(QCursor::pos()))) return;
    hide();
}

void KVDockWindow::closeEvent(QCloseEvent* event) {
    // Closing the dock quits the application; the window itself stays.
    event->ignore();
    if (closeHandler_) closeHandler_();
}

void KVDockWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    frameView_->setGeometry(70, 0, std::max(0, width() - 70), kTitleBarHeight);
    if (resizeHandler_) resizeHandler_();
}

}  // namespace pn::dock
