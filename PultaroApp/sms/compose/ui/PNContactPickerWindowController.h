#pragma once
// The contact picker: one window for the whole process listing the address
// book's people with their mobile numbers, searchable. A double-click or the
// add button hands the chosen numbers to the compose window that was active
// last.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/addressbook/AddressBook.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace pn::sms {

class PNShortMessageEditorWindowController;

class PNContactPickerWindowController final : public QWidget {
    Q_OBJECT
  public:
    // `book` null: an empty list.
    PNContactPickerWindowController(platform::AddressBook* book,
                                    std::function<QString(const QString&)> localize,
                                    QWidget* parent = nullptr);

    PNShortMessageEditorWindowController* editorController() const { return editorController_.data(); }
    void setEditorController(PNShortMessageEditorWindowController* editor) { editorController_ = editor; }

    // Hands the selected rows' numbers, grouped by person, to the editor.
    void addSelectedPeople();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void reload();

    platform::AddressBook* book_;
    std::function<QString(const QString&)> localize_;
    QPointer<PNShortMessageEditorWindowController> editorController_;
    QLineEdit* searchField_ = nullptr;
    QTableWidget* peopleTable_ = nullptr;
    QPushButton* addButton_ = nullptr;
    std::vector<platform::Person> people_;  // of the rows shown, by index in the rows' data
};

}  // namespace pn::sms
