/*
 * Paints a table cell in one of two ways: a cell without a match goes to the stock delegate
 * untouched, and one with a match is drawn by hand as three runs of text. paint asks matchIn for a
 * range of characters, which matchIn works out from the search text the delegate holds and the
 * model's display text. Nothing is cached, so a new search text shows at the next repaint.
 */
#include "PultaroApp/sms/contacts/ui/SearchHighlightDelegate.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "PultaroApp/sms/contacts/ContactTableModel.h"
#include "PultaroApp/sms/contacts/SearchMatch.h"

namespace pn::sms {

namespace {
const QColor kMatchBackground(0x1f, 0x5f, 0xc8);
constexpr int kTextMargin = 4;
}  // namespace

std::optional<TextRange> SearchHighlightDelegate::matchIn(const QModelIndex& index) const {
    const int column = index.column();
    if (column != ContactTableModel::FirstNameColumn && column != ContactTableModel::LastNameColumn)
        return firstSearchMatch(index.data(Qt::DisplayRole).toString(), search_);
    // A search of the full name runs across both name cells.
    const QString first =
        index.siblingAtColumn(ContactTableModel::FirstNameColumn).data(Qt::DisplayRole).toString();
    const QString last =
        index.siblingAtColumn(ContactTableModel::LastNameColumn).data(Qt::DisplayRole).toString();
    // Both names are read whichever of the two columns is painted, so the two cells take their
    // shares from the same match.
    const NameCellMatches matches = nameCellsSearchMatch(first, last, search_);
    return column == ContactTableModel::FirstNameColumn ? matches.firstName : matches.lastName;
}

void SearchHighlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    const std::optional<TextRange> match = matchIn(index);
    if (!match) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell as usual but without its text, then the text in three parts.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // initStyleOption fills in the text from the model, so the clearing must follow it, or the
    // style would draw the text beneath the three parts.
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const QRect area = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    const QFontMetrics metrics(option.font);
    // "Mariana" with a match at 3 of length 2 splits into "Mar", "ia" and "na".
    const QString before = text.left(match->start);
    const QString matched = text.mid(match->start, match->length);
    QString after = text.mid(match->start + match->length);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QColor normal = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);

    painter->save();
    painter->setClipRect(area);
    painter->setFont(option.font);
    int x = area.left();
    // drawText takes a baseline, not a top edge: top 0, height 20, ascent 12 and descent 4 give
    // 14, so the text spans 2 to 18, centred.
    const int baseline = area.top() + (area.height() + metrics.ascent() - metrics.descent()) / 2;
    painter->setPen(normal);
    painter->drawText(x, baseline, before);
    x += metrics.horizontalAdvance(before);
    const int matchedWidth = metrics.horizontalAdvance(matched);
    painter->fillRect(QRect(x, area.top() + 1, matchedWidth, area.height() - 2), kMatchBackground);
    painter->setPen(Qt::white);
    painter->drawText(x, baseline, matched);
    x += matchedWidth;
    // The width left is kept from going negative when the first two parts already fill the cell.
    after = metrics.elidedText(after, Qt::ElideRight, std::max(0, area.right() - x));
    painter->setPen(normal);
    painter->drawText(x, baseline, after);
    painter->restore();
}

}  // namespace pn::sms
