#pragma once
// The finder's result list: each hotspot as its info text, the name in bold
// over at most three indented lines in the small font.

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <vector>

#include "PultaroApp/services/hotspots/KVPNHotSpotsCatalog.h"

namespace pn::hotspots {

class HotspotResultsModel final : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    // The length of the name at the start of the display text.
    static constexpr int kNameLengthRole = Qt::UserRole;

    void setRows(std::vector<HotspotRow> rows);
    const std::vector<HotspotRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The display role is the row's info text; the tool tip says the same.
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    std::vector<HotspotRow> rows_;
};

class HotspotInfoDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace pn::hotspots
