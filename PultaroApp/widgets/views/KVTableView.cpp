#include "PultaroApp/widgets/views/KVTableView.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

namespace pn {

namespace {

// Cells draw over the bands without a selection background of their own.
class BandCellDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem plain = option;
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        plain.backgroundBrush = Qt::NoBrush;
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

}  // namespace

KVTableView::KVTableView(QWidget* parent) : QTableView(parent) {
    setShowGrid(false);
    setItemDelegate(new BandCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    viewport()->setAutoFillBackground(true);
    // The bands show the selection; the style's highlight must not cover them.
    QPalette bands = palette();
    bands.setColor(QPalette::Highlight, Qt::transparent);
    bands.setColor(QPalette::HighlightedText, bands.color(QPalette::Text));
    setPalette(bands);
}

QColor KVTableView::navy() { return QColor(1, 41, 82); }
QColor KVTableView::lightBlue() { return QColor(181, 199, 247); }

QRectF KVTableView::outerBand(const QRect& row) {
    return QRectF(3, row.y() + 1, row.width() - 5, row.height() - 2);
}

QRectF KVTableView::innerBand(const QRect& row, bool selected, qreal devicePixelRatio) {
    const QRectF outer = outerBand(row);
    const qreal pixel = 1 / std::max(devicePixelRatio, qreal(0.5));
    // Whole device pixels: a fill edge between two pixels rounds either way.
    const qreal line = std::ceil(0.5 / pixel) * pixel;
    const qreal right = selected ? line : std::ceil(1.5 / pixel) * pixel;
    return QRectF(outer.x() + line, outer.y() + line, outer.width() - line - right,
                  outer.height() - 2 * line);
}

void KVTableView::paintEvent(QPaintEvent* event) {
    if (model()) {
        QPainter painter(viewport());
        // The device pixels per point of the target (a window, or a picture rendered at its own scale).
        const qreal ratio = painter.deviceTransform().m11();
        const int width = viewport()->width();
        for (int row = rowAt(0); row >= 0 && row < model()->rowCount(rootIndex()); ++row) {
            const int y = rowViewportPosition(row);
            if (y > viewport()->height()) break;
            const QRect rowRect(0, y, width, rowHeight(row));
            const bool selected = selectionModel() && selectionModel()->isRowSelected(row, rootIndex());
            painter.fillRect(outerBand(rowRect), selected ? navy() : lightBlue());
            painter.fillRect(innerBand(rowRect, selected, ratio), selected ? lightBlue() : QColor(Qt::white));
        }
    }
    QTableView::paintEvent(event);
}

}  // namespace pn
