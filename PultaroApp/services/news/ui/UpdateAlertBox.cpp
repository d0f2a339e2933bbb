#include "PultaroApp/services/news/ui/UpdateAlertBox.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "logcore/LCLogMacros.h"

namespace pn::news {

std::unique_ptr<QMessageBox> makeUpdateAlertBox(const QString& title, const QString& message,
                                                const Localize& localize, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setObjectName(QStringLiteral("updateAlert"));
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle(title);
    box->setText(title);
    // The feed's text as it stands: no markup, no format directives.
    box->setInformativeText(message);
    box->setTextFormat(Qt::PlainText);
    // The box's own format reaches its main label only: every label is made
    // plain, so a message's markup never becomes a live link.
    for (QLabel* label : box->findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
    QPushButton* open = box->addButton(localize(QStringLiteral("update.alert.button.open")), QMessageBox::AcceptRole);
    open->setObjectName(QStringLiteral("open"));
    QPushButton* ignore =
        box->addButton(localize(QStringLiteral("update.alert.button.ignore")), QMessageBox::DestructiveRole);
    ignore->setObjectName(QStringLiteral("ignore"));
    QPushButton* cancel =
        box->addButton(localize(QStringLiteral("update.alert.button.cancel")), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    box->setDefaultButton(open);
    box->setEscapeButton(cancel);
    return box;
}

UpdateAnswer updateAnswerOf(const QMessageBox& box) {
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr) return UpdateAnswer::Cancel;
    if (clicked->objectName() == QLatin1String("open")) return UpdateAnswer::Open;
    if (clicked->objectName() == QLatin1String("ignore")) return UpdateAnswer::Ignore;
    return UpdateAnswer::Cancel;
}

UpdateAnswer UpdateAlertBox::askAboutRelease(const QString& title, const QString& message) {
    if (!canShow_ || !canShow_()) {
        LC_LOG_INFO("Update check: a new release (%s) with no display to offer it on", qUtf8Printable(title));
        return UpdateAnswer::Cancel;
    }
    const std::unique_ptr<QMessageBox> box = makeUpdateAlertBox(title, message, localize_, parent_.data());
    box->exec();
    return updateAnswerOf(*box);
}

}  // namespace pn::news
