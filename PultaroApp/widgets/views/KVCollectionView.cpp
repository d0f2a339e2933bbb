/*
 * Lays item widgets out in a row of fixed-width slots and hides those that do not fit.
 * setContent() replaces and places the items, then arrangeSubviews() decides which are visible; a
 * resize repeats just that second step.
 */
#include "PultaroApp/widgets/views/KVCollectionView.h"

#include <QAbstractButton>
#include <algorithm>

#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/image/HexColor.h"

namespace pn {

namespace {
constexpr int kSlot = 64;
}

KVCollectionView::KVCollectionView(QWidget* parent) : QWidget(parent) {}

void KVCollectionView::setContent(const QList<QWidget*>& itemViews) {
    // The views kept in the new content stay.
    for (QWidget* view : std::as_const(items_))
        if (!itemViews.contains(view)) delete view;
    items_ = itemViews;
    for (int i = 0; i < items_.size(); ++i) {
        QWidget* view = items_[i];
        // Changing a widget's parent hides it, so arrangeSubviews() has to run after this loop.
        view->setParent(this);
        view->setGeometry(i * kSlot, 0, kSlot, std::max(kSlot, height()));
        if (auto* button = qobject_cast<QAbstractButton*>(view)) {
            setTextColor(button, colorWithHexColorString(QStringLiteral("00517a")));
        }
    }
    arrangeSubviews();
}

int KVCollectionView::maxVisibleServices() const { return std::max(0, width()) / kSlot; }

void KVCollectionView::arrangeSubviews() {
    QList<QWidget*> ordered = items_;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    const int m = maxVisibleServices();
    const int c = int(items_.size());
    // With 3 slots and 5 items, the first 2 show and the third slot stays free. With 3 items, m ==
    // c shows them all.
    for (int k = 1; k <= int(ordered.size()); ++k) ordered[k - 1]->setVisible(k < m || m == c);
    update();
}

void KVCollectionView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeSubviews();
}

}  // namespace pn
