#include "PultaroApp/shell/ToastPlacement.h"

#include <limits>

namespace {
constexpr int kGap = 10;        // between stacked toasts, and from the frame's bottom and top
constexpr int kColumnGap = 5;   // between columns, and from the frame's right edge
}  // namespace

QRect newToastRect(QSize size, const std::vector<QRect>& openToasts, const QRect& visibleFrame) {
    const int w = size.width();
    const int h = size.height();
    const int bottomY = visibleFrame.y() + visibleFrame.height() - kGap - h;
    if (openToasts.empty()) return {visibleFrame.x() + visibleFrame.width() - w - kColumnGap, bottomY, w, h};

    // The anchor: the toast of the leftmost column (smallest right edge), the
    // highest one of it; and the leftmost edge of all.
    const QRect* anchor = nullptr;
    int leftmost = std::numeric_limits<int>::max();
    for (const QRect& toast : openToasts) {
        leftmost = std::min(leftmost, toast.x());
        const int right = toast.x() + toast.width();
        if (!anchor) {
            anchor = &toast;
            continue;
        }
        const int anchorRight = anchor->x() + anchor->width();
        if (right < anchorRight || (right == anchorRight && toast.y() < anchor->y())) anchor = &toast;
    }
    const int aboveY = anchor->y() - kGap - h;
    if (aboveY - kGap > visibleFrame.y()) return {anchor->x() + anchor->width() - w, aboveY, w, h};
    int x = anchor->x() - kColumnGap - w;
    if (x + w > leftmost + kColumnGap) x = leftmost - kColumnGap - w;
    return {x, bottomY, w, h};
}
