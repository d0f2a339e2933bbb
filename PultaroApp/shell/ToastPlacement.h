#pragma once
// Where a new toast goes on the screen: the first at the lower right corner
// of the visible frame, the next ones stacked upward, right edges aligned,
// and when a column is full a new column further left, at the bottom.
// Screen coordinates: origin at the top left, y grows downward.

#include <QRect>
#include <vector>

// Every edge counts from the visible frame itself, wherever its origin lies.
QRect newToastRect(QSize size, const std::vector<QRect>& openToasts, const QRect& visibleFrame);
