/*
 * Builds one alert as a complete dialog in the constructor: an icon column beside a text column
 * that takes the title, whichever optional parts the alert has, and the button row. A click stores
 * the button's index in pressed_ and ends the dialog; answer() combines that index with the state
 * of the box. The result code can't replace it, since the second and third buttons both end with
 * Rejected.
 */
#include "PultaroApp/sms/ui/SmsAlertDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/links/Hyperlink.h"
#include "platform/workspace/Workspace.h"

namespace pn::sms {

namespace {

constexpr int kIconSide = 64;
constexpr int kAccessoryWidth = 400;

KVImage alertIcon(SmsAlert::Icon icon) {
    return icon == SmsAlert::Icon::Application ? themedIconNamed(QStringLiteral("logo-32"))
                                               : themedIconAlertsNamedAlwaysConnected();
}

}  // namespace

SmsAlertDialog::SmsAlertDialog(const SmsAlert& alert, platform::Workspace& workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace) {
    setObjectName(QStringLiteral("smsAlert"));
    setWindowTitle(alert.title);
    setModal(true);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(20, 15, 20, 15);
    columns->setSpacing(16);

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("alertIcon"));
    const KVImage picture = alertIcon(alert.icon);
    if (!picture.isNull())
        icon->setPixmap(picture.resized(QSizeF(kIconSide, kIconSide)).pixmap(devicePixelRatioF()));
    // The fixed size holds the column open when there is no picture, so the texts start at the
    // same place either way.
    icon->setFixedSize(kIconSide, kIconSide);
    columns->addWidget(icon, 0, Qt::AlignTop);

    auto* body = new QVBoxLayout;
    body->setSpacing(10);
    // Joined to the dialog's layout before it is filled, so the widgets added to it below, made
    // without a parent, become children of the dialog and are freed with it.
    columns->addLayout(body, 1);
    QLabel* title = textLabel(QStringLiteral("alertTitle"), alert.title, false);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    body->addWidget(title);
    if (!alert.message.isEmpty()) body->addWidget(textLabel(QStringLiteral("alertMessage"), alert.message, alert.linksInMessage));

    if (alert.accessory) {
        const SmsAlert::LinkedText& linked = *alert.accessory;
        // The run marks the link by its position in the joined text: with "See " before it and
        // "help" as the link text, it starts at 4 and is 4 long. An invalid link gives an empty
        // target.
        LinkedText text{linked.before + linked.linkText + linked.after,
                        {LinkRun{linked.before.size(), linked.linkText.size(),
                                 linked.link.isValid() ? linked.link.toString(QUrl::FullyEncoded) : QString()}},
                        std::nullopt};
        auto* accessory = new QLabel(text.toHtml());
        accessory->setObjectName(QStringLiteral("alertAccessory"));
        accessory->setTextFormat(Qt::RichText);
        accessory->setWordWrap(true);
        accessory->setFixedWidth(kAccessoryWidth);
        accessory->setAutoFillBackground(false);
        accessory->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        accessory->setOpenExternalLinks(false);
        // The small system font, in black.
        QFont small = accessory->font();
        small.setPointSizeF(small.pointSizeF() * 11.0 / 13.0);
        accessory->setFont(small);
        QPalette black = accessory->palette();
        black.setColor(QPalette::WindowText, Qt::black);
        accessory->setPalette(black);
        connect(accessory, &QLabel::linkActivated, this,
                [this](const QString& link) { workspace_.openUrl(QUrl(link, QUrl::StrictMode)); });
        body->addWidget(accessory);
    }

    if (!alert.suppressionText.isEmpty()) {
        suppression_ = new QCheckBox(alert.suppressionText);
        suppression_->setObjectName(QStringLiteral("suppressionButton"));
        body->addWidget(suppression_);
    }

    // Without labels, one button with Qt's own translated "OK".
    const QStringList labels =
        alert.buttons.isEmpty() ? QStringList{QCoreApplication::translate("QPlatformTheme", "OK")} : alert.buttons;
    // At most three buttons are made, so five labels give three. answer() needs this count, not
    // the number of labels.
    buttonCount_ = int(std::min<qsizetype>(labels.size(), 3));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    body->addLayout(buttons);
    for (int i = 0; i < buttonCount_; ++i) {
        auto* button = new QPushButton(labels[i]);
        button->setObjectName(QStringLiteral("alertButton%1").arg(i));
        // A push button in a dialog is auto-default unless told otherwise and would take over the
        // Enter key while focused; switched off, Enter stays with the first button.
        button->setAutoDefault(false);
        button->setDefault(i == 0);
        connect(button, &QPushButton::clicked, this, [this, i] {
            // Stored before done(), which ends the dialog and lets its caller go on to ask for the
            // answer.
            pressed_ = i;
            done(i == 0 ? QDialog::Accepted : QDialog::Rejected);
        });
        // Right to left: the default last; the third apart on the far left.
        if (i == 2) {
            buttons->insertWidget(0, button);
        } else {
            // With S for the stretch, the row grows from "S 0" to "S 1 0" and then "2 S 1 0".
            buttons->insertWidget(i == 0 ? buttons->count() : buttons->count() - 1, button);
        }
    }
}

// Only a text with links becomes rich text. The others are set as plain text, so a "<" in them is
// shown and not read as markup.
QLabel* SmsAlertDialog::textLabel(const QString& name, const QString& text, bool withLinks) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setMinimumWidth(kAccessoryWidth);
    if (withLinks) {
        label->setTextFormat(Qt::RichText);
        label->setText(hiperlinkedString(text).toHtml());
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                       Qt::LinksAccessibleByKeyboard);
        label->setOpenExternalLinks(false);
        connect(label, &QLabel::linkActivated, this,
                [this](const QString& link) { workspace_.openUrl(QUrl(link, QUrl::StrictMode)); });
    } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    return label;
}

SmsAlertAnswer SmsAlertDialog::answer() const {
    // pressed_ stays -1 when no button was clicked: with three buttons the answer is then 2, with
    // one it is 0. An alert without the box answers false for it.
    return {pressed_ >= 0 ? pressed_ : buttonCount_ - 1, suppression_ != nullptr && suppression_->isChecked()};
}

}  // namespace pn::sms
