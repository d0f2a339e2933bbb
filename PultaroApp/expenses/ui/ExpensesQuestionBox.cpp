/*
 * Asks a question in a modal warning box, waits for the answer and returns the index of the button
 * clicked. The order of the buttons matters: the first one is the refusing answer, and its index
 * is also the result when the box ends without a click on one of them.
 */
#include "PultaroApp/expenses/ui/ExpensesQuestionBox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "PultaroApp/widgets/text/PlainText.h"

int ExpensesQuestionBox::runAlert(const QString& title, const QString& text, const QStringList& buttons) {
    // Without a display nothing can be asked: the first (cancelling) answer.
    const QString platform = QGuiApplication::platformName();
    if (platform.isEmpty() || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return 0;
    // Owned here so that the box is deleted on return; otherwise each question would leave one
    // behind.
    const std::unique_ptr<QMessageBox> owned(
        pn::plainMessageBox(QMessageBox::Warning, title, title, text, parent_));
    QMessageBox& box = *owned;
    box.setWindowModality(Qt::WindowModal);
    std::vector<QAbstractButton*> made;
    for (int i = 0; i < buttons.size(); ++i)
        made.push_back(box.addButton(buttons[i], i == 0 ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    // The refusing answer is the default, so pressing Return at once agrees to nothing.
    if (!made.empty()) box.setDefaultButton(static_cast<QPushButton*>(made.front()));
    box.exec();
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (box.clickedButton() == made[i]) return static_cast<int>(i);
    }
    return 0;
}
