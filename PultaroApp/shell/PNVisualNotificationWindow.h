#pragma once
// One toast on screen: a frameless, always-on-top window with its background
// picture, an optional image, the title, the message (or an SMS with its
// sender) and a close box. A click anywhere else tells the object that asked
// for the toast.

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "PultaroApp/widgets/image/KVImage.h"
#include "platform/notifications/Notification.h"

class PNVisualNotificationWindow final : public QWidget {
    Q_OBJECT
  public:
    // The size of a toast without a background picture.
    static constexpr QSize kPlainSize{160, 150};

    // The background picture of a toast request: "bgimage", else the themed "tbngen".
    static pn::KVImage backgroundFor(const platform::Notification& note);

    // Placed at `frame`'s origin, sized as its background.
    PNVisualNotificationWindow(const QRect& frame, const platform::Notification& note);

    void setMessage(const QString& message);
    QString message() const;
    QString title() const;
    const platform::Notification& note() const { return note_; }

  signals:
    void closing();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QRect fromLowerLeft(const QRect& rect) const;
    QLabel* addText(const QRect& rect, const QString& text, Qt::Alignment alignment, QFont font);
    void insertMessage(const QString& category, const QString& message);
    void insertTitle(const QString& title, bool hasImage, const QString& category);

    platform::Notification note_;
    pn::KVImage background_;
    QPointer<QObject> clickDelegate_;
    QLabel* messageField_ = nullptr;
    QLabel* titleField_ = nullptr;
};
