/*
 * Lists the people the address book finds for the search text, one row per mobile number, and
 * hands the selected numbers to an editor window. reload() rebuilds people_ and the rows together
 * whenever the search text or the book changes. Each row stores an index into people_, so neither
 * may be changed without the other. addSelectedPeople() follows these indexes back to gather the
 * numbers by person. The editor is held by a guarded pointer, and once it is gone, adding does
 * nothing.
 */
#include "PultaroApp/sms/compose/ui/PNContactPickerWindowController.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "PultaroApp/sms/compose/ui/PNShortMessageEditorWindowController.h"
#include "PultaroApp/sms/compose/RecipientTokens.h"

namespace pn::sms {

namespace {

// The rows' data: the person's index in people_ and the number.
constexpr int kPersonRole = Qt::UserRole;
// Both values are stored on the name item in column 0; the item in the number column carries only
// its text.
constexpr int kPhoneRole = Qt::UserRole + 1;

// Trimming removes the joining space when one name is missing: an empty first name and "Last" give
// " Last", shown as "Last". With both missing, the organisation stands in.
QString shownName(const platform::Person& person) {
    const QString name = (person.firstName + u' ' + person.lastName).trimmed();
    return name.isEmpty() ? person.organisation : name;
}

}  // namespace

PNContactPickerWindowController::PNContactPickerWindowController(
    platform::AddressBook* book, std::function<QString(const QString&)> localize, QWidget* parent)
    : QWidget(parent, Qt::Window), book_(book), localize_(std::move(localize)) {
    setObjectName(QStringLiteral("contactPickerWindow"));
    setWindowTitle(localize_(QStringLiteral("sms.contact.picker.title")));
    searchField_ = new QLineEdit(this);
    searchField_->setObjectName(QStringLiteral("searchField"));
    searchField_->setPlaceholderText(localize_(QStringLiteral("sms.contact.picker.search")));
    searchField_->setClearButtonEnabled(true);
    peopleTable_ = new QTableWidget(0, 2, this);
    peopleTable_->setObjectName(QStringLiteral("peopleTable"));
    peopleTable_->setHorizontalHeaderLabels({localize_(QStringLiteral("sms.contact.picker.name.column")),
                                             localize_(QStringLiteral("sms.contact.picker.mobile.column"))});
    peopleTable_->horizontalHeader()->setStretchLastSection(true);
    peopleTable_->verticalHeader()->hide();
    peopleTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    peopleTable_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    peopleTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    peopleTable_->setShowGrid(false);
    addButton_ = new QPushButton(localize_(QStringLiteral("sms.contact.picker.add.button")), this);
    addButton_->setObjectName(QStringLiteral("addButton"));
    // Nothing is selected at the start; the selection handler below switches the button from then
    // on.
    addButton_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(addButton_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(searchField_);
    column->addWidget(peopleTable_, 1);
    column->addLayout(buttons);
    resize(420, 360);

    connect(searchField_, &QLineEdit::textChanged, this, &PNContactPickerWindowController::reload);
    connect(peopleTable_, &QTableWidget::itemSelectionChanged, this,
            [this] { addButton_->setEnabled(!peopleTable_->selectedItems().isEmpty()); });
    connect(peopleTable_, &QTableWidget::cellDoubleClicked, this,
            &PNContactPickerWindowController::addSelectedPeople);
    connect(addButton_, &QPushButton::clicked, this, &PNContactPickerWindowController::addSelectedPeople);
    if (book_ != nullptr)
        connect(book_, &platform::AddressBook::changed, this, &PNContactPickerWindowController::reload);
    // The first fill, with an empty search text. Without a book it leaves the table empty.
    reload();
}

void PNContactPickerWindowController::reload() {
    people_ =
        book_ != nullptr ? book_->search(searchField_->text().trimmed()) : std::vector<platform::Person>();
    // Dropping the rows also deletes their items, which the table owns, so no item keeps an index
    // into the former people_.
    peopleTable_->setRowCount(0);
    for (std::size_t index = 0; index < people_.size(); ++index) {
        // Only mobile numbers take messages; a person without one is not listed.
        for (const QString& phone : withMobileNumbers(people_[index]).phones) {
            // A person with two mobile numbers gets two rows that share one index, so each number
            // can be chosen by itself.
            const int row = peopleTable_->rowCount();
            peopleTable_->insertRow(row);
            auto* name = new QTableWidgetItem(shownName(people_[index]));
            name->setData(kPersonRole, int(index));
            name->setData(kPhoneRole, phone);
            peopleTable_->setItem(row, 0, name);
            peopleTable_->setItem(row, 1, new QTableWidgetItem(phone));
        }
    }
    peopleTable_->resizeColumnToContents(0);
}

void PNContactPickerWindowController::addSelectedPeople() {
    // The editor may have been closed and deleted while the picker stayed open.
    if (editorController_.isNull()) return;
    std::vector<ChosenContact> chosen;
    std::vector<int> chosenIndex;  // people_'s index of each chosen person
    for (int row = 0; row < peopleTable_->rowCount(); ++row) {
        // Whole rows are selected, so the item in column 0 answers for its row.
        const QTableWidgetItem* item = peopleTable_->item(row, 0);
        if (item == nullptr || !item->isSelected()) continue;
        const int index = item->data(kPersonRole).toInt();
        // Rows of the same person are folded into one entry. Selected rows with the indexes 0, 0
        // and 2 make chosenIndex {0, 2}; the first entry of chosen gets two numbers and the second
        // gets one. The two vectors must grow together, since a position in one is used in the
        // other.
        auto found = std::find(chosenIndex.begin(), chosenIndex.end(), index);
        if (found == chosenIndex.end()) {
            chosenIndex.push_back(index);
            chosen.push_back({people_[std::size_t(index)], {}});
            // push_back may have moved the vector's storage, which would leave the old iterator
            // invalid, so it is taken anew.
            found = chosenIndex.end() - 1;
        }
        chosen[std::size_t(found - chosenIndex.begin())].phones << item->data(kPhoneRole).toString();
    }
    // The picker stays open afterwards, so more people can be added in a second go.
    if (!chosen.empty()) editorController_->addContacts(chosen);
}

void PNContactPickerWindowController::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The user goes back to the message the picker was serving, if its window still exists.
    if (!editorController_.isNull()) {
        editorController_->raise();
        editorController_->activateWindow();
    }
}

}  // namespace pn::sms
