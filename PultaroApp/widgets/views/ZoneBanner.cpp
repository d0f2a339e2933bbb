/*
 * Builds both forms of a window's top banner and shows the one that the constructor's flag picks;
 * no method here switches the form later. The help and settings pictures exist once, inside the
 * form that shows, while the links are made in the operator's form in either case. That way the
 * setters and the click connections work on every part without asking which form is in use.
 * Picture and link of a pair end in the same signal, so a window connects once for help and once
 * for settings.
 */
#include "PultaroApp/widgets/views/ZoneBanner.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "PultaroApp/widgets/buttons/PictureButton.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"

namespace pn {

namespace {

PictureButton* pictureButton(const QString& name, const QString& picture, QWidget* parent) {
    auto* made = new PictureButton(parent);
    made->setObjectName(name);
    made->setImage(themedImageNamed(picture));
    made->setFixedSize(24, 24);
    made->setCursor(Qt::PointingHandCursor);
    return made;
}

// The link look comes from the operator frame's style sheet, which selects by object name, so a
// button made here under another name would look like an ordinary push button.
QPushButton* linkButton(const QString& name, const QString& text, QWidget* parent) {
    auto* made = new QPushButton(text, parent);
    made->setObjectName(name);
    made->setCursor(Qt::PointingHandCursor);
    return made;
}

}  // namespace

ZoneBanner::ZoneBanner(bool plain, const Names& names, const Texts& texts, QWidget* parent) : QWidget(parent) {
    // With no margins and no spacing the shown form fills the banner edge to edge, and the hidden
    // one leaves no gap.
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // The operator's banner: its logo, the title and the help and settings links.
    auto* regional = new QFrame(this);
    operatorForm_ = regional;
    regional->setObjectName(names.operatorForm);
    regional->setFixedHeight(56);
    // Both places of %1 take the form's object name. The id selector keeps the gradient and border
    // on the frame itself, where bare properties would spread to its children.
    regional->setStyleSheet(
        QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e6eef3);"
                       " border-bottom: 1px solid #b9cad6; }"
                       "#%1 QLabel { color: #00517a; }"
                       "#es_help_button, #es_settings_button { color: #00517a; border: none;"
                       " text-decoration: underline; padding: 4px 2px; }"
                       "#es_help_button:hover, #es_settings_button:hover { color: #1f8fc4; }")
            .arg(names.operatorForm));
    auto* row = new QHBoxLayout(regional);
    row->setContentsMargins(14, 0, 12, 0);
    row->setSpacing(6);
    logo_ = new PictureButton(regional);
    logo_->setObjectName(QStringLiteral("imageLogo"));
    logo_->setImage(themedImageNamed(QStringLiteral("logo-cabecera")));
    logo_->setFixedSize(120, 32);
    // The logo is a button used as a picture: it stays out of the tab order, and mouse events pass
    // through it to the frame.
    logo_->setFocusPolicy(Qt::NoFocus);
    logo_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(logo_);
    operatorTitle_ = pn::plainLabel(texts.title, regional);
    operatorTitle_->setObjectName(names.operatorTitle);
    QFont font = operatorTitle_->font();
    // A 10 point default becomes 12 points. The plain title takes this same font below, so both
    // forms match.
    font.setPointSizeF(font.pointSizeF() * 1.2);
    font.setBold(true);
    operatorTitle_->setFont(font);
    row->addWidget(operatorTitle_);
    // The stretch pushes whatever is added later to the right edge, so the buttons must join the
    // row after it.
    row->addStretch();

    // The plain banner: the title and the two picture buttons.
    auto* plainBox = new QFrame(this);
    plainForm_ = plainBox;
    plainBox->setObjectName(names.plainForm);
    plainBox->setFixedHeight(48);
    plainBox->setStyleSheet(QStringLiteral("#%1 { border-bottom: 1px solid #c8ccd0; }").arg(names.plainForm));
    auto* plainRow = new QHBoxLayout(plainBox);
    plainRow->setContentsMargins(16, 0, 12, 0);
    plainRow->setSpacing(6);
    plainTitle_ = pn::plainLabel(texts.title, plainBox);
    plainTitle_->setObjectName(names.plainTitle);
    plainTitle_->setFont(font);
    plainRow->addWidget(plainTitle_);
    plainRow->addStretch();

    // The help and settings pictures live in the banner shown; the links only in the operator's.
    QHBoxLayout* buttonsRow = plain ? plainRow : row;
    QWidget* buttonsParent = plain ? static_cast<QWidget*>(plainBox) : regional;
    helpPicture_ = pictureButton(QStringLiteral("logoImageHelpView"), QStringLiteral("help-normal-banner"), buttonsParent);
    settingsPicture_ =
        pictureButton(QStringLiteral("logoImageSettingsView"), QStringLiteral("settings-normal-banner"), buttonsParent);
    // Made for the plain form too, though they join no row there, so that the code below needs no
    // null checks.
    helpLink_ = linkButton(QStringLiteral("es_help_button"), texts.help, regional);
    settingsLink_ = linkButton(QStringLiteral("es_settings_button"), texts.settings, regional);
    buttonsRow->addWidget(helpPicture_);
    if (!plain) buttonsRow->addWidget(helpLink_);
    buttonsRow->addSpacing(8);
    buttonsRow->addWidget(settingsPicture_);
    if (!plain) buttonsRow->addWidget(settingsLink_);
    // Hidden on their own as well as through their frame: in the plain form no layout places them,
    // and they would turn up in the frame's corner if a caller showed it.
    helpLink_->setVisible(!plain);
    settingsLink_->setVisible(!plain);
    // The cast gives the braced list one element type, without which the loop does not compile.
    for (QPushButton* help : {static_cast<QPushButton*>(helpPicture_), helpLink_})
        connect(help, &QPushButton::clicked, this, &ZoneBanner::helpClicked);
    for (QPushButton* settings : {static_cast<QPushButton*>(settingsPicture_), settingsLink_})
        connect(settings, &QPushButton::clicked, this, &ZoneBanner::settingsClicked);

    // A box layout gives a hidden widget no room, so the forms take up 56 or 48 pixels, not 104.
    regional->setVisible(!plain);
    plainBox->setVisible(plain);
    stack->addWidget(regional);
    stack->addWidget(plainBox);
}

// The hidden form's title is kept up to date too, so both title accessors give labels with the
// same text.
void ZoneBanner::setTitle(const QString& title) {
    operatorTitle_->setText(title);
    plainTitle_->setText(title);
}

// Qt shows a tip that looks like markup as rich text, so the strings go through plainHtml instead
// of being set as they came.
void ZoneBanner::setToolTips(const QString& help, const QString& settings) {
    for (QWidget* part : {static_cast<QWidget*>(helpPicture_), static_cast<QWidget*>(helpLink_)})
        part->setToolTip(pn::plainHtml(help));
    for (QWidget* part : {static_cast<QWidget*>(settingsPicture_), static_cast<QWidget*>(settingsLink_)})
        part->setToolTip(pn::plainHtml(settings));
}

// In the plain form this changes nothing on screen, as the logo's frame is hidden.
void ZoneBanner::setLogoVisible(bool visible) { logo_->setVisible(visible); }

}  // namespace pn
