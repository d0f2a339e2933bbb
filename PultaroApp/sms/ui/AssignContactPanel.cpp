/*
 * Lets the user pick one person and writes a phone number or e-mail address from a message into
 * that person. The people are read from the address book once, at construction; a search filters
 * that list into the shown one, and the table is rebuilt from the result. Table row i stands for
 * element i of the shown list, and accepting relies on this to find the person, so the two must
 * change together. The book is changed only on accept, just before the dialog closes.
 */
#include "PultaroApp/sms/ui/AssignContactPanel.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "PultaroApp/sms/contacts/PNContact.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "platform/addressbook/PersonSearch.h"

namespace pn::sms {

// Works on its own copy, so the caller's list entry keeps the old value. The two kinds exclude
// each other, and any other kind falls through both tests.
platform::Person personWithAssignedValue(platform::Person person, const Petition& petition) {
    PNContact contact(std::move(person));
    if (petition.kind == PetitionKind::PhoneNumber) contact.setMobilePhone(petition.value);
    if (petition.kind == PetitionKind::EmailAddress) contact.setEmail(petition.value);
    return contact.person();
}

// The book is held by reference and must outlive the panel. The shown list is initialised from the
// people list, so the latter must stay declared first in the class.
AssignContactPanel::AssignContactPanel(platform::AddressBook& book, Petition petition,
                                       const std::function<QString(const QString&)>& localize, QWidget* parent)
    : QDialog(parent), book_(book), petition_(std::move(petition)), people_(book.people()), shown_(people_) {
    setObjectName(QStringLiteral("assignPanel"));
    setWindowTitle(localize(QStringLiteral("sms.assign.title")));

    // Reads the member because the parameter has already been moved from.
    auto* value = pn::plainLabel(petition_.value, this);
    value->setObjectName(QStringLiteral("parameterAssignCommand"));
    // The value comes from a message, so anything in it that looks like markup must appear as
    // written.
    value->setTextFormat(Qt::PlainText);
    QFont valueFont = value->font();
    valueFont.setBold(true);
    value->setFont(valueFont);

    searchField_ = new QLineEdit(this);
    searchField_->setObjectName(QStringLiteral("searchField"));
    searchField_->setPlaceholderText(localize(QStringLiteral("sms.assign.search")));
    searchField_->setClearButtonEnabled(true);
    connect(searchField_, &QLineEdit::textChanged, this, &AssignContactPanel::searchStringChanged);

    // The column order here must match the one showPeople fills: name, mobile, e-mail.
    tableViewAssignPanel_ = new QTableWidget(0, 3, this);
    tableViewAssignPanel_->setObjectName(QStringLiteral("tableViewAssignPanel"));
    tableViewAssignPanel_->setHorizontalHeaderLabels({localize(QStringLiteral("sms.assign.column.name")),
                                                      localize(QStringLiteral("sms.assign.column.mobile")),
                                                      localize(QStringLiteral("sms.assign.column.email"))});
    tableViewAssignPanel_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tableViewAssignPanel_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    tableViewAssignPanel_->horizontalHeader()->setStretchLastSection(true);
    tableViewAssignPanel_->setWordWrap(false);
    tableViewAssignPanel_->verticalHeader()->hide();
    tableViewAssignPanel_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableViewAssignPanel_->setSelectionMode(QAbstractItemView::SingleSelection);
    tableViewAssignPanel_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The first click of the double click has already made the row current, so accept finds it
    // there and the signal's own row and column are not needed.
    connect(tableViewAssignPanel_, &QTableWidget::cellDoubleClicked, this, &AssignContactPanel::accept);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* acceptButton =
        buttons->addButton(localize(QStringLiteral("button.label.accept")), QDialogButtonBox::AcceptRole);
    acceptButton->setObjectName(QStringLiteral("acceptButton"));
    QPushButton* closeButton =
        buttons->addButton(localize(QStringLiteral("button.label.cancel")), QDialogButtonBox::RejectRole);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &AssignContactPanel::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AssignContactPanel::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(value);
    layout->addWidget(searchField_);
    layout->addWidget(tableViewAssignPanel_, 1);
    layout->addWidget(buttons);
    resize(460, 340);
    showPeople();
}

void AssignContactPanel::searchStringChanged(const QString& text) {
    // Filters the full list, not the one on show, so deleting search characters brings people
    // back.
    shown_ = platform::peopleContaining(people_, text);
    showPeople();
}

void AssignContactPanel::showPeople() {
    tableViewAssignPanel_->setRowCount(int(shown_.size()));
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const platform::Person& person = shown_[i];
        const int row = int(i);
        tableViewAssignPanel_->setItem(row, 0, new QTableWidgetItem(PNContact(person).fullName()));
        tableViewAssignPanel_->setItem(row, 1, new QTableWidgetItem(person.mobilePhone()));
        tableViewAssignPanel_->setItem(row, 2, new QTableWidgetItem(person.email));
    }
    // No one is chosen for the user: Accept without a choice changes no one.
    tableViewAssignPanel_->clearSelection();
    // Clearing the selection leaves the current cell in place, and accept reads the current row,
    // so that is reset too.
    tableViewAssignPanel_->setCurrentCell(-1, -1);
}

void AssignContactPanel::accept() {
    const int row = tableViewAssignPanel_->currentRow();
    // A row can be current without being selected, so both are tested. With three people shown,
    // only rows 0 to 2 pass.
    if (tableViewAssignPanel_->selectionModel()->hasSelection() && row >= 0 && row < int(shown_.size()))
        book_.change(personWithAssignedValue(shown_[std::size_t(row)], petition_));
    // Closes with the accepted result even when no row was chosen, so that result does not prove a
    // person was changed.
    QDialog::accept();
}

}  // namespace pn::sms
