#pragma once
// Draws the contacts table's cells with the part that matches the search
// text (ignoring case and accents) white on blue, as the search matched it.

#include <QString>
#include <QStyledItemDelegate>
#include <optional>

#include "PultaroApp/sms/contacts/SearchMatch.h"

namespace pn::sms {

class SearchHighlightDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setSearchText(const QString& text) { search_ = text; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    // What to mark in the cell; the name cells of the contacts table mark a
    // full-name match across both.
    std::optional<TextRange> matchIn(const QModelIndex& index) const;

    QString search_;
};

}  // namespace pn::sms
