/*
 * Runs alerts and file choosers as window-modal Qt dialogs that return to the caller at once and
 * report through a callback. Each dialog is opened with open() and deletes itself when closed, so
 * callers keep no pointer to it. An alert reports which of its two buttons ended it; a file
 * chooser reports only a picked file, so cancelling it calls nothing.
 */
#include "PultaroApp/preferences/connections/profiles/WindowModalProfilesPanels.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "PultaroApp/widgets/text/PlainText.h"

namespace pn::profiles {

namespace {

// No extension: any file.
QString nameFilter(const QString& extension) {
    return extension.isEmpty() ? QString() : QStringLiteral("*.%1").arg(extension);
}

}  // namespace

WindowModalProfilesPanels::WindowModalProfilesPanels(std::function<QString(const QString&)> localize)
    : localize_(std::move(localize)) {}

void WindowModalProfilesPanels::runAlert(QWidget* window, const Alert& alert,
                                         std::function<void(int button)> answered) {
    auto* box = pn::plainMessageBox(QMessageBox::Warning, alert.title, alert.title, alert.text, window);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* defaultButton = box->addButton(alert.defaultButton, QMessageBox::RejectRole);
    QPushButton* alternate =
        alert.alternateButton.isEmpty() ? nullptr : box->addButton(alert.alternateButton, QMessageBox::AcceptRole);
    box->setDefaultButton(defaultButton);
    // Escape and the window's close button count as the default button, so dismissing an alert
    // never triggers the alternate one.
    box->setEscapeButton(defaultButton);
    // finished comes however the box is closed. Only a click on an existing alternate button gives
    // kAlternateButton; with no alternate text the pointer is null and the answer is
    // kDefaultButton.
    QObject::connect(box, &QMessageBox::finished, box, [box, alternate, answered = std::move(answered)] {
        if (answered) answered(alternate && box->clickedButton() == alternate ? kAlternateButton : kDefaultButton);
    });
    box->open();
}

void WindowModalProfilesPanels::presentError(QWidget* window, const Error& error) {
    runAlert(window, {error.localizedDescription(), error.localizedRecoverySuggestion(), localize_(QStringLiteral("OK")), {}},
             {});
}

void WindowModalProfilesPanels::chooseFileToOpen(QWidget* window, const QString& folder, const QString& extension,
                                                 std::function<void(const QString& path)> chosen) {
    auto* dialog = new QFileDialog(window, QString(), folder, nameFilter(extension));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Unlike the answer of an alert, chosen is called without a check, so it must hold a function.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [chosen = std::move(chosen)](const QString& path) { chosen(path); });
    dialog->open();
}

void WindowModalProfilesPanels::chooseFileToSave(QWidget* window, const QString& proposedPath,
                                                 const QString& extension,
                                                 std::function<void(const QString& path)> chosen) {
    auto* dialog = new QFileDialog(window, QString(), proposedPath, nameFilter(extension));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets this one: "home" with the extension "xml" is reported as
    // "home.xml".
    dialog->setDefaultSuffix(extension);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [chosen = std::move(chosen)](const QString& path) { chosen(path); });
    dialog->open();
}

}  // namespace pn::profiles
