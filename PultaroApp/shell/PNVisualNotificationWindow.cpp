/*
 * Lays out one toast from its request and reports clicks and closing. The constructor settles the
 * window's size first, because the text rectangles are measured from the lower edge and need the
 * final height. It then adds the texts, the image and the close box as child widgets. Rectangles
 * in the request overrule the built-in places, which depend on category, text length and image.
 * Closing by the box or by the owner goes through closeEvent, which sends the closing signal
 * before the window deletes itself.
 */
#include "PultaroApp/shell/PNVisualNotificationWindow.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "PultaroApp/shell/PNVisualNotification.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "logcore/LCLogMacros.h"

using namespace pn;

namespace {

QFont smallFont() {
    QFont font;
    font.setPointSizeF(font.pointSizeF() - 2);
    return font;
}

// Longer titles get smaller type. From a 12-point default, 17 characters give 13 points, 18 to 22
// give 9, and 23 or more give 8.
QFont titleFont(int length) {
    QFont font;
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() + (length < 18 ? 1 : length < 23 ? -3 : -4));
    return font;
}

// The zone's picture of that name, else the plain picture.
pn::KVImage themedImage(const QString& name) {
    if (name.isEmpty()) return {};
    const KVThemeManager& theme = KVThemeManager::shared();
    const KVImage zoned = theme.imageNamed(name);
    return zoned ? zoned : theme.namedImage(name);
}

}  // namespace

// Static, so that the size of a toast can be learned before its window is made.
pn::KVImage PNVisualNotificationWindow::backgroundFor(const platform::Notification& note) {
    const QString name = note.userInfo.value(kToastBackgroundImageKey).toString();
    return themedImage(name.isEmpty() ? QStringLiteral("tbngen") : name);
}

// The flags and attributes together keep the toast above other windows without taking the keyboard
// focus from the one in use.
PNVisualNotificationWindow::PNVisualNotificationWindow(const QRect& frame, const platform::Notification& note)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      note_(note),
      background_(backgroundFor(note)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The window frees itself when closed, so others must hold it by a guarded pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("PNVisualNotificationWindow"));
    // The picture's size wins over the frame's. This must come before any text is placed, since
    // fromLowerLeft reads the height.
    const QSize size = background_ ? background_.size().toSize() : frame.size();
    setGeometry(QRect(frame.topLeft(), size));

    const QVariantMap& info = note.userInfo;
    const QString category = info.value(kToastCategoryKey).toString();
    const QString message = info.value(kToastMessageKey).toString();
    const QString title = info.value(kToastTitleKey).toString();
    const pn::KVImage image = themedImage(info.value(kToastImageKey).toString());

    // An SMS toast leaves messageField_ null, so setMessage does nothing for it and message()
    // returns a null string.
    if (category == kToastSMSCategory) {
        // The message wraps across the whole card, with the same margin on both sides.
        constexpr int kSmsMargin = 5;
        addText(fromLowerLeft({kSmsMargin, 35, width() - 2 * kSmsMargin, 55}), message,
                Qt::AlignLeft | Qt::AlignTop, smallFont());
        const QString from = info.value(kToastFromKey).toString();
        // Shifts a short sender to the right, 3 pixels for each character under 12: 8 characters
        // start at 30, 12 at 18. For 20 the sum is -6, and the limit below makes it 2.
        const int x = 18 + 3 * (12 - int(from.size()));
        addText(fromLowerLeft({std::max(2, x), 6, 130, 14}), from, Qt::AlignLeft, smallFont());
    } else {
        insertMessage(category, message);
    }
    if (image) {
        auto* view = pn::plainLabel(this);
        view->setGeometry(fromLowerLeft({10, 115, 35, 35}));
        view->setPixmap(QPixmap::fromImage(image.render(devicePixelRatioF())).scaled(
            35, 35, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // A missing or malformed rectangle falls back to the built-in places.
    if (const auto rect = pn::rectFromToastText(info.value(kToastTitleRectKey).toString()))
        titleField_ = addText(fromLowerLeft(*rect), title, Qt::AlignCenter, titleFont(int(title.size())));
    else
        insertTitle(title, bool(image), category);
    // A request without a sender object gives null here, and clicks then do nothing. The guarded
    // pointer also covers a sender that is deleted while the toast is open.
    clickDelegate_ = note.sender.value<QObject*>();

    // Made last, so it lies above the labels and image and gets its clicks even where they
    // overlap.
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeBox"));
    close->setAutoRaise(true);
    close->setGeometry(width() - 15, 2, 13, 13);
    close->setIconSize(QSize(13, 13));
    if (const pn::KVImage box = pn::KVThemeManager::shared().namedImage(QStringLiteral("tbnclose")))
        close->setIcon(QIcon(QPixmap::fromImage(box.render(devicePixelRatioF()))));
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(close, &QToolButton::clicked, this, &QWidget::close);
}

// In a toast 150 high, y 35 with height 55 becomes a top edge of 60.
QRect PNVisualNotificationWindow::fromLowerLeft(const QRect& rect) const {
    return {rect.x(), height() - rect.y() - rect.height(), rect.width(), rect.height()};
}

QLabel* PNVisualNotificationWindow::addText(const QRect& rect, const QString& text, Qt::Alignment alignment,
                                            QFont font) {
    auto* label = pn::plainLabel(text, this);
    label->setTextFormat(Qt::PlainText);  // posted texts are never markup
    label->setGeometry(rect);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Lets clicks on the text through to the window, which handles them in mouseReleaseEvent.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The rectangle is chosen once, from the first message: up to 78 characters get a height of 55,
// longer ones 100. A text set later keeps that space.
void PNVisualNotificationWindow::insertMessage(const QString& category, const QString& message) {
    QRect rect;
    if (const auto given = pn::rectFromToastText(note_.userInfo.value(kToastMessageRectKey).toString()))
        rect = *given;
    else if (category == kToastErrorCategory)
        rect = {15, 15, 165, 100};
    else if (message.size() < 79)
        rect = {15, 35, 130, 55};
    else
        rect = {15, 5, 130, 100};
    messageField_ = addText(fromLowerLeft(rect), message, Qt::AlignCenter, smallFont());
}

// Error titles have their own places, with or without an image. From 23 characters on, the
// rectangle is wider, to go with the smaller font.
void PNVisualNotificationWindow::insertTitle(const QString& title, bool hasImage, const QString& category) {
    const int length = int(title.size());
    QRect rect;
    if (!hasImage && category != kToastErrorCategory) {
        rect = {0, 95, 155, 50};
    } else if (category == kToastErrorCategory) {
        rect = length < 23 ? QRect(40, 100, 140, 50) : QRect(42, 105, 150, 50);
    } else {
        rect = length < 23 ? QRect(30, 95, 105, 50) : QRect(32, 100, 115, 50);
    }
    titleField_ = addText(fromLowerLeft(rect), title, Qt::AlignCenter, titleFont(length));
}

void PNVisualNotificationWindow::setMessage(const QString& message) {
    if (messageField_) messageField_->setText(message);
}

QString PNVisualNotificationWindow::message() const { return messageField_ ? messageField_->text() : QString(); }
QString PNVisualNotificationWindow::title() const { return titleField_ ? titleField_->text() : QString(); }

void PNVisualNotificationWindow::paintEvent(QPaintEvent*) {
    if (!background_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    background_.draw(painter, QRectF(rect()));
}

void PNVisualNotificationWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    LC_LOG_VERBOSE("Clicked visual ---");
    // The sender is asked first whether it has the method, so any QObject may send a toast. The
    // method must be a slot or otherwise invokable, with exactly this signature. A click does not
    // close the toast.
    if (clickDelegate_ && clickDelegate_->metaObject()->indexOfMethod(
                              "visualNotificationClicked(QVariantMap)") >= 0)
        QMetaObject::invokeMethod(clickDelegate_, "visualNotificationClicked", Q_ARG(QVariantMap, note_.userInfo));
}

void PNVisualNotificationWindow::closeEvent(QCloseEvent* event) {
    // Sent while the window is still whole, so that listeners can compare its pointer and drop
    // their entries.
    emit closing();
    QWidget::closeEvent(event);
}
