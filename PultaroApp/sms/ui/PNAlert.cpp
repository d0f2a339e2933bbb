/*
 * Builds a modal alert dialog, fits its height to the message and reports how it was closed. The
 * constructor makes the widgets once, then sets the message and measures it; the measuring reads
 * the text back from the message view, so the text has to be there first. A pressed button notes
 * the box's state and ends the dialog with its own code, while Escape and the window's close box
 * go through reject. Either code is what the blocking run call returns.
 */
#include "PultaroApp/sms/ui/PNAlert.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <cmath>

#include "PultaroApp/widgets/drawing/WindowPlacement.h"
#include "PultaroApp/widgets/text/PlainText.h"

namespace {

constexpr int kIconSide = 64;
constexpr int kButtonMinimumWidth = 80;
// What the message's height gets above its text's, as the designed panel had.
constexpr int kMessageSlack = 10;
// A scrolled message shows at least these lines, however small the screen.
constexpr int kLeastScrolledLines = 3;

// The label is returned without a parent; adding it to the body layout gives it one. The fixed
// width lets the layout work out the height of the wrapped text.
QLabel* wrappedLabel(const char* name) {
    auto* label = pn::plainLabel();
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setFixedWidth(PNAlert::kMessageWidth);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

PNAlert::PNAlert(const QString& title, const QString& message, const QString& defaultButtonTitle,
                 const QString& secondButtonTitle, const QString& thirdButtonTitle, bool showDisablerButton,
                 const Options& options, QWidget* parent)
    : QDialog(parent), linksInMessage_(options.linksInMessage) {
    setObjectName(QStringLiteral("PNAlert"));
    setWindowTitle(title);
    setModal(true);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(20, 15, 20, 15);
    columns->setSpacing(16);
    // The dialog is held at the size its contents ask for, so the user cannot resize it and a new
    // message height changes the window too.
    columns->setSizeConstraint(QLayout::SetFixedSize);

    auto* image = pn::plainLabel();
    image->setObjectName(QStringLiteral("image"));
    image->setFixedSize(kIconSide, kIconSide);
    // A hidden widget takes no room in a Qt layout, so without an image the texts start at the
    // left margin.
    if (!options.image.isNull())
        image->setPixmap(options.image.resized(QSizeF(kIconSide, kIconSide)).pixmap(devicePixelRatioF()));
    else
        image->hide();
    columns->addWidget(image, 0, Qt::AlignTop);

    auto* body = new QVBoxLayout;
    body->setSpacing(10);
    columns->addLayout(body, 1);

    QLabel* heading = wrappedLabel("titleLabel");
    heading->setTextFormat(Qt::PlainText);
    heading->setText(title);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    body->addWidget(heading);

    // A text view rather than a label: it lays the text out as the height is
    // measured, and it breaks a word too long for a line (an address) instead
    // of cutting it.
    messageLabel_ = new QTextBrowser;
    messageLabel_->setObjectName(QStringLiteral("messageLabel"));
    messageLabel_->setFixedWidth(kMessageWidth);
    // A provisional height: sizeToFit replaces it before the constructor returns.
    messageLabel_->setFixedHeight(kDesignedMessageHeight);
    messageLabel_->setFrameShape(QFrame::NoFrame);
    messageLabel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    messageLabel_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This wrap mode, the zero document margin and the width must stay the same as in
    // heightForDrawingString, or the measured height no longer matches the lines drawn here.
    messageLabel_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    messageLabel_->document()->setDocumentMargin(0);
    messageLabel_->viewport()->setAutoFillBackground(false);
    // With links opened by the browser itself, a click would load the address in place of the
    // message. Switched off, it still emits anchorClicked, which is passed on below.
    messageLabel_->setOpenLinks(false);
    messageLabel_->setOpenExternalLinks(false);
    // Without links there is nothing to reach by keyboard, so Tab skips the text; it can still be
    // selected with the mouse.
    messageLabel_->setFocusPolicy(linksInMessage_ ? Qt::TabFocus : Qt::NoFocus);
    messageLabel_->setTextInteractionFlags(
        linksInMessage_ ? Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard
                        : Qt::TextSelectableByMouse);
    connect(messageLabel_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { emit linkActivated(link); });
    body->addWidget(messageLabel_);

    if (options.accessory) {
        QLabel* accessory = wrappedLabel("accessoryText");
        accessory->setTextFormat(Qt::RichText);
        accessory->setText(options.accessory->toHtml());
        accessory->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        accessory->setOpenExternalLinks(false);
        // The small system font, in black.
        QFont small = accessory->font();
        // Scales by 11/13 whatever the system size is: 13 points become 11, and 9 become about
        // 7.6.
        small.setPointSizeF(small.pointSizeF() * 11.0 / 13.0);
        accessory->setFont(small);
        QPalette black = accessory->palette();
        black.setColor(QPalette::WindowText, Qt::black);
        accessory->setPalette(black);
        connect(accessory, &QLabel::linkActivated, this,
                [this](const QString& link) { emit linkActivated(QUrl(link, QUrl::StrictMode)); });
        body->addWidget(accessory);
    }

    dontAskAgainButton_ = new QCheckBox(options.dontAskAgainTitle);
    dontAskAgainButton_->setObjectName(QStringLiteral("dontAskAgainButton"));
    dontAskAgainButton_->setVisible(showDisablerButton);
    body->addWidget(dontAskAgainButton_);

    auto* buttons = new QHBoxLayout;
    body->addLayout(buttons);
    // The order in the row places the buttons: the stretch after the third takes up the free width
    // and pushes the other two to the right edge.
    thirdButton_ = addButton("thirdButton", thirdButtonTitle, kThirdCode);
    buttons->addWidget(thirdButton_);
    buttons->addStretch(1);
    secondButton_ = addButton("secondButton", secondButtonTitle, kSecondCode);
    buttons->addWidget(secondButton_);
    defaultButton_ = addButton("defaultButton", defaultButtonTitle, kDefaultCode);
    defaultButton_->setDefault(true);
    buttons->addWidget(defaultButton_);

    setMessage(message);
    sizeToFit();
}

QPushButton* PNAlert::addButton(const char* name, const QString& title, int code) {
    auto* button = new QPushButton(title);
    button->setObjectName(QString::fromLatin1(name));
    // Otherwise a focused button would become the one Enter presses; now Enter goes to the button
    // marked as default.
    button->setAutoDefault(false);
    button->setMinimumWidth(kButtonMinimumWidth);
    button->setVisible(!title.isEmpty());
    connect(button, &QPushButton::clicked, this, [this, code] { buttonClicked(code); });
    return button;
}

// Both branches show markup in the message as typed text or links only by way of
// hiperlinkedString; raw text must not reach setHtml directly.
void PNAlert::setMessage(const QString& message) {
    if (linksInMessage_)
        messageLabel_->setHtml(pn::hiperlinkedString(message).toHtml());
    else
        messageLabel_->setPlainText(message);
    // Nothing to say (the accessory says it): no empty gap either.
    messageLabel_->setVisible(!message.isEmpty());
}

// Lays the text out in a document of its own, so it needs no widget. An empty text still measures
// one line.
qreal PNAlert::heightForDrawingString(const QString& text, const QFont& font, qreal width) {
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(wrapping);
    document.setPlainText(text);
    document.setTextWidth(width);
    return document.documentLayout()->documentSize().height();
}

// Can be called again after each new message: it starts from the full text height and undoes the
// scrolling an earlier, longer message may have left on.
void PNAlert::sizeToFit() {
    const QString text = messageLabel_->toPlainText();
    // Rounded up so that the last line is not clipped: a measured 50.4 gives 51, and 61 with the
    // slack.
    const int height = int(std::ceil(heightForDrawingString(text, messageLabel_->font(), kMessageWidth))) +
                       kMessageSlack;
    messageLabel_->setFixedHeight(height);
    messageLabel_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The layout's fixed size follows the message; the buttons take their
    // titles' sizes, the default one staying at the right edge.
    layout()->activate();
    // A text taller than the screen (an operator's message of a hundred
    // parts) scrolls: the panel stays within the screen's usable height,
    // its buttons on it.
    const int overflow = sizeHint().height() - pn::tallestContentHeight(*this);
    // The whole excess is taken from the message. With a message of 900, a panel of 1050 and a
    // limit of 800, the overflow is 250 and the message gets 650. The three-line minimum wins over
    // the limit if the two conflict.
    if (overflow > 0) {
        const int lines = QFontMetrics(messageLabel_->font()).lineSpacing() * kLeastScrolledLines;
        messageLabel_->setFixedHeight(std::max(lines, height - overflow));
        messageLabel_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        layout()->activate();
    }
    adjustSize();
}

void PNAlert::buttonClicked(int code) {
    // A hidden box counts as unticked whatever its state. The value is stored before done, which
    // ends run.
    dontAskAgain_ = !dontAskAgainButton_->isHidden() && dontAskAgainButton_->isChecked();
    done(code);
}

// QDialog's own reject would end with 0, which is kSecondCode here, and closing the panel would
// look like pressing the second button.
void PNAlert::reject() { done(kClosedCode); }

int PNAlert::run() { return exec(); }
