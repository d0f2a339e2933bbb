// The contact picker: the book's people with their mobile numbers, found by
// the search field, handed to the compose window active last, one token per
// chosen number.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "ComposeTestSupport.h"

namespace {

using pn::sms::RecipientToken;

// Reads the table back as text, so a test can compare the listed people and numbers, and their
// order, in one step. The picker, the book, the compose windows and the ids of Ana and Luis come
// from the base fixture.
class ContactPickerTest : public composetest::ComposeTest {
  protected:
    QStringList rows() const {
        QStringList shown;
        auto* table = picker.findChild<QTableWidget*>("peopleTable");
        // Both cells of a row are read without a null check, so each listed row needs a name item
        // and a number item.
        for (int row = 0; row < table->rowCount(); ++row)
            shown << table->item(row, 0)->text() + " | " + table->item(row, 1)->text();
        return shown;
    }
};

TEST_F(ContactPickerTest, ListsMobileNumbersAndFindsPeople) {
    // Eva has a home number only and must add no row, while Luis has two mobile numbers and takes
    // two.
    book.add(composetest::person("Eva", "Ruiz", {composetest::home("5533330000")}));
    EXPECT_EQ(rows(), QStringList({"Ana Pérez | +52 55 1234 5678", "Luis Manzano | 5598765432",
                                   "Luis Manzano | 5511110000"}))
        << "people without a mobile number are not listed";
    part<QLineEdit>(picker, "searchField")->setText("pérez");
    EXPECT_EQ(rows(), QStringList({"Ana Pérez | +52 55 1234 5678"}));
}

TEST_F(ContactPickerTest, TheChosenNumbersGoToTheWindowActiveLast) {
    // Someone with a mobile number but no name lands on row 3, below Ana and the two rows of Luis.
    book.add(composetest::person("", "", {composetest::mobile("5566660000")}));
    auto first = window();
    auto second = window();
    // The second window was made later, so the picker must follow this call and not the order of
    // creation.
    first->showContacts();  // the button of the first window
    EXPECT_EQ(picker.editorController(), first.get());

    auto* table = part<QTableWidget>(picker, "peopleTable");
    auto* add = part<QPushButton>(picker, "addButton");
    EXPECT_FALSE(add->isEnabled()) << "nothing chosen yet";
    // Rows are chosen as 2, 3, 0 but the tokens are expected in table order 0, 2, 3. Select adds
    // to the selection where a plain row choice would replace it, and row 1 stays out, so Luis
    // gives 5511110000 only.
    for (int row : {2, 3, 0})
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    add->click();

    const std::vector<RecipientToken> expected = {
        {"Ana Pérez", "+52 55 1234 5678", ana},
        {"Luis Manzano", "5511110000", luis},
        {"[sms.no.name.contact]", "5566660000", book.people()[2].id}};
    EXPECT_EQ(first->tokens(), expected);
    EXPECT_TRUE(second->tokens().empty());

    // A double-click on a row adds that row's number.
    table->clearSelection();
    picker.setEditorController(second.get());
    table->selectRow(1);
    emit table->cellDoubleClicked(1, 0);
    const std::vector<RecipientToken> luisOnly = {{"Luis Manzano", "5598765432", luis}};
    EXPECT_EQ(second->tokens(), luisOnly);
}

}  // namespace
