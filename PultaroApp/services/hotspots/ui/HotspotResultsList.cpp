/*
 * Holds the found hotspots as a flat list and paints each as a bold name over its details. The
 * model makes the text with hotspotInfo() and gives the name's length under a role of its own; the
 * delegate uses that length to cut the text into lines.
 */
#include "PultaroApp/services/hotspots/ui/HotspotResultsList.h"

#include <QApplication>
#include <QPainter>

#include "PultaroApp/foundation/strings/PlainHtml.h"
#include "PultaroApp/services/hotspots/HotspotInfo.h"

namespace pn::hotspots {

namespace {

constexpr int kMargin = 4;
// The name and the three lines below it; a line break inside a value of the
// list file must not push a row into the next.
constexpr int kDetailLines = 3;
constexpr int kLines = 1 + kDetailLines;

QFont smallFont(const QFont& base) {
    QFont font = base;
    // A font set in pixels reports a point size of -1 and keeps its size; 10 pt becomes 9 pt.
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
}

QFont nameFont(const QFont& base) {
    QFont font = smallFont(base);
    font.setBold(true);
    return font;
}

}  // namespace

void HotspotResultsModel::setRows(std::vector<HotspotRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int HotspotResultsModel::rowCount(const QModelIndex& parent) const {
    // A row has no children, so a valid parent must give 0.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant HotspotResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    if (role == Qt::DisplayRole) return hotspotInfo(rows_[size_t(index.row())]).text;
    if (role == Qt::ToolTipRole) return pn::plainHtml(hotspotInfo(rows_[size_t(index.row())]).text);
    if (role == kNameLengthRole) return int(hotspotInfo(rows_[size_t(index.row())]).boldLength);
    return {};
}

void HotspotInfoDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The style draws only the background and the selection; the text is painted below. It is
    // cleared after initStyleOption(), which fills it in.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QString text = index.data(Qt::DisplayRole).toString();
    const int nameLength = index.data(HotspotResultsModel::kNameLengthRole).toInt();
    QStringList lines{text.left(nameLength).simplified()};
    // The 1 skips the line break after the name. With "Cafe\nA\nB\nC\nD" and length 4 the details
    // are A, B and C; D is dropped.
    lines << text.mid(nameLength + 1).split(u'\n').mid(0, kDetailLines);
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    QRect line = option.rect.adjusted(kMargin, kMargin, -kMargin, 0);
    for (int i = 0; i < lines.size(); ++i) {
        const QFont font = i == 0 ? nameFont(option.font) : smallFont(option.font);
        painter->setFont(font);
        const QFontMetrics metrics(font);
        line.setHeight(metrics.height());
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(lines[i], Qt::ElideRight, line.width()));
        line.translate(0, metrics.height());
    }
    painter->restore();
}

QSize HotspotInfoDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The bold font's height is used for all the lines, so every row is equally tall whatever its
    // text: at 15 px, 4 * 15 + 8 = 68.
    const int lineHeight = QFontMetrics(nameFont(option.font)).height();
    return {200, kLines * lineHeight + 2 * kMargin};
}

}  // namespace pn::hotspots
