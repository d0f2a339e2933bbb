#pragma once
// The contacts window's table: one row a person, in the order given, with
// the columns first name, last name, mobile phone and e-mail (the flat
// properties of PNContact).

#include <QAbstractTableModel>
#include <functional>
#include <optional>
#include <vector>

#include "platform/addressbook/AddressBook.h"

namespace pn::sms {

class ContactTableModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { FirstNameColumn, LastNameColumn, MobileColumn, EmailColumn, ColumnCount };

    explicit ContactTableModel(std::function<QString(const QString&)> localize, QObject* parent = nullptr);

    void setPeople(std::vector<platform::Person> people);
    const std::vector<platform::Person>& people() const { return people_; }
    std::optional<platform::Person> personAt(int row) const;
    std::optional<int> rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::function<QString(const QString&)> localize_;
    std::vector<platform::Person> people_;
};

}  // namespace pn::sms
