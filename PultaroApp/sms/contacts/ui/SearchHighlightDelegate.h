#pragma once
// Draws the contacts table's cells with the part that matches the search
// text (ignoring case and accents) white on blue.

#include <QString>
#include <QStyledItemDelegate>

namespace pn::sms {

class SearchHighlightDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setSearchText(const QString& text) { search_ = text; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    QString search_;
};

}  // namespace pn::sms
