#include "PultaroApp/widgets/text/PlainText.h"

#include <QLabel>

namespace pn {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);  // before the text: it is never parsed as HTML
    label->setText(text);
    return label;
}

QLabel* plainLabel(QWidget* parent) { return plainLabel(QString(), parent); }

QMessageBox* plainMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                             const QString& informative, QWidget* parent) {
    auto* box = new QMessageBox(parent);
    box->setIcon(icon);
    box->setWindowTitle(title);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    if (informative.isEmpty()) return box;
    // The informative label does not follow the box's format: it is made with
    // a stand-in text, switched to plain, and only then given the text.
    box->setInformativeText(QStringLiteral(" "));
    for (QLabel* label : box->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    box->setInformativeText(informative);
    return box;
}

}  // namespace pn
