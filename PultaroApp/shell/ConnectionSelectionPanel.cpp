/*
 * Asks for one profile name in a modal dialog and returns the chosen text, or nullopt when there
 * is no display, the user cancels or no row is current.
 */
#include "PultaroApp/shell/ConnectionSelectionPanel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "PultaroApp/shell/QtShellAlerts.h"
#include "logcore/LCLogMacros.h"

std::optional<QString> runConnectionSelectionPanel(const QString& title, const QStringList& profiles) {
    if (!QtShellAlerts::canShowAlerts()) {
        LC_LOG_WARN("No connection chosen: there is no display to ask on");
        return std::nullopt;
    }
    QDialog panel;
    panel.setObjectName(QStringLiteral("connectionSelectionPanel"));
    panel.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&panel);
    auto* table = new QListWidget;
    table->setObjectName(QStringLiteral("table"));
    table->addItems(profiles);
    // The first row is preselected so that OK works at once. An empty list has no current item, so
    // even OK ends in nullopt.
    if (!profiles.isEmpty()) table->setCurrentRow(0);
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &panel, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &panel, &QDialog::reject);
    QObject::connect(table, &QListWidget::itemDoubleClicked, &panel, &QDialog::accept);
    if (panel.exec() != QDialog::Accepted || !table->currentItem()) return std::nullopt;
    // The text is copied out here, while the panel on the stack still owns the list.
    return table->currentItem()->text();
}
